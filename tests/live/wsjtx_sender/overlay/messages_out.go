// Laid into the wsjtx-go package's own folder at build time (go build -overlay),
// so that the messages WSJT-X sends, which the package only parses, are written
// with the package's own encoder and its constants.

package wsjtx

import "time"

// Julian day of 1970-01-01, for QDateTime's day count.
const unixEpochJulianDay = 2440588

func (e encoder) encodeQDateTime(t time.Time) {
	t = t.UTC()
	days := t.Unix() / 86400
	e.encodeUint64(uint64(days + unixEpochJulianDay))
	midnight := time.Date(t.Year(), t.Month(), t.Day(), 0, 0, 0, 0, time.UTC)
	e.encodeUint32(uint32(t.Sub(midnight).Milliseconds()))
	e.encodeUint8(1) // UTC
}

func EncodeHeartbeat(msg HeartbeatMessage) ([]byte, error) { return encodeHeartbeat(msg) }
func EncodeClear(msg ClearMessage) ([]byte, error)         { return encodeClear(msg) }
func EncodeClose(msg CloseMessage) ([]byte, error)         { return encodeClose(msg) }

func EncodeStatus(msg StatusMessage) ([]byte, error) {
	e := newEncoder()
	e.encodeUint32(statusNum)
	e.encodeUtf8(msg.Id)
	e.encodeUint64(msg.DialFrequency)
	e.encodeUtf8(msg.Mode)
	e.encodeUtf8(msg.DxCall)
	e.encodeUtf8(msg.Report)
	e.encodeUtf8(msg.TxMode)
	e.encodeBool(msg.TxEnabled)
	e.encodeBool(msg.Transmitting)
	e.encodeBool(msg.Decoding)
	e.encodeUint32(msg.RxDF)
	e.encodeUint32(msg.TxDF)
	e.encodeUtf8(msg.DeCall)
	e.encodeUtf8(msg.DeGrid)
	e.encodeUtf8(msg.DxGrid)
	e.encodeBool(msg.TxWatchdog)
	e.encodeUtf8(msg.SubMode)
	e.encodeBool(msg.FastMode)
	e.encodeUint8(msg.SpecialOperationMode)
	e.encodeUint32(msg.FrequencyTolerance)
	e.encodeUint32(msg.TRPeriod)
	e.encodeUtf8(msg.ConfigurationName)
	e.encodeUtf8(msg.TxMessage)
	return e.finish()
}

func EncodeDecode(msg DecodeMessage) ([]byte, error) {
	e := newEncoder()
	e.encodeUint32(decodeNum)
	e.encodeUtf8(msg.Id)
	e.encodeBool(msg.New)
	e.encodeUint32(msg.Time)
	e.encodeInt32(msg.Snr)
	e.encodeFloat64(msg.DeltaTimeSec)
	e.encodeUint32(msg.DeltaFrequencyHz)
	e.encodeUtf8(msg.Mode)
	e.encodeUtf8(msg.Message)
	e.encodeBool(msg.LowConfidence)
	e.encodeBool(msg.OffAir)
	return e.finish()
}

func EncodeQsoLogged(msg QsoLoggedMessage) ([]byte, error) {
	e := newEncoder()
	e.encodeUint32(qsoLoggedNum)
	e.encodeUtf8(msg.Id)
	e.encodeQDateTime(msg.DateTimeOff)
	e.encodeUtf8(msg.DxCall)
	e.encodeUtf8(msg.DxGrid)
	e.encodeUint64(msg.TxFrequency)
	e.encodeUtf8(msg.Mode)
	e.encodeUtf8(msg.ReportSent)
	e.encodeUtf8(msg.ReportReceived)
	e.encodeUtf8(msg.TxPower)
	e.encodeUtf8(msg.Comments)
	e.encodeUtf8(msg.Name)
	e.encodeQDateTime(msg.DateTimeOn)
	e.encodeUtf8(msg.OperatorCall)
	e.encodeUtf8(msg.MyCall)
	e.encodeUtf8(msg.MyGrid)
	e.encodeUtf8(msg.ExchangeSent)
	e.encodeUtf8(msg.ExchangeReceived)
	e.encodeUtf8(msg.ADIFPropagationMode)
	return e.finish()
}

func EncodeLoggedAdif(msg LoggedAdifMessage) ([]byte, error) {
	e := newEncoder()
	e.encodeUint32(loggedAdifNum)
	e.encodeUtf8(msg.Id)
	e.encodeUtf8(msg.Adif)
	return e.finish()
}

// Parse reads a datagram back with the package's parser.
func Parse(b []byte) (interface{}, error) { return parseMessage(b, len(b)) }
