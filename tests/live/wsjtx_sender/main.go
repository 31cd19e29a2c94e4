// wsjtx_sender: sends the datagrams WSJT-X would send, made by the wsjtx-go
// package, to a listener on this machine. Each line of standard input is one
// message:
//
//	decode TEXT...
//	qso CALL GRID FREQ_HZ MODE YYYYMMDD HHMMSS
//	adif CALL GRID FREQ_HZ MODE YYYYMMDD HHMMSS
//	logged CALL GRID FREQ_HZ MODE YYYYMMDD HHMMSS   (both, as WSJT-X sends them)
//	heartbeat | status | clear | close
//	pause MS
//
// Every datagram is read back with the package's parser before it is sent.
// -to names a loopback address or a multicast group (sent on the loopback
// interface only, with a time to live of 0); -dir writes the datagrams as files.
package main

import (
	"bufio"
	"flag"
	"fmt"
	"net"
	"os"
	"path/filepath"
	"reflect"
	"strconv"
	"strings"
	"syscall"
	"time"

	wsjtx "github.com/k0swe/wsjtx-go"
)

const id = "WSJT-X"

func fail(format string, args ...interface{}) {
	fmt.Fprintf(os.Stderr, "wsjtx_sender: "+format+"\n", args...)
	os.Exit(1)
}

type qso struct {
	call, grid, mode string
	freq             uint64
	on               time.Time
}

func parseQso(fields []string) qso {
	if len(fields) != 6 {
		fail("want CALL GRID FREQ_HZ MODE YYYYMMDD HHMMSS, got %v", fields)
	}
	freq, err := strconv.ParseUint(fields[2], 10, 64)
	if err != nil {
		fail("frequency %q: %v", fields[2], err)
	}
	on, err := time.Parse("20060102 150405", fields[4]+" "+fields[5])
	if err != nil {
		fail("time %q: %v", fields[4]+" "+fields[5], err)
	}
	return qso{fields[0], fields[1], fields[3], freq, on}
}

func qsoLogged(q qso) ([]byte, interface{}) {
	msg := wsjtx.QsoLoggedMessage{Id: id, DateTimeOff: q.on.Add(time.Minute), DxCall: q.call, DxGrid: q.grid,
		TxFrequency: q.freq, Mode: q.mode, ReportSent: "-10", ReportReceived: "-12", DateTimeOn: q.on,
		MyCall: "DL0KOR", MyGrid: "JO40"}
	b, err := wsjtx.EncodeQsoLogged(msg)
	if err != nil {
		fail("%v", err)
	}
	return b, msg
}

func loggedAdif(q qso) ([]byte, interface{}) {
	field := func(name, value string) string { return fmt.Sprintf("<%s:%d>%s ", name, len(value), value) }
	adif := "\n<adif_ver:5>3.1.0\n<programid:6>WSJT-X\n<EOH>\n" + field("call", q.call) + field("gridsquare", q.grid) +
		field("mode", q.mode) + field("qso_date", q.on.Format("20060102")) + field("time_on", q.on.Format("150405")) +
		field("freq", strconv.FormatFloat(float64(q.freq)/1e6, 'f', 6, 64)) + "<eor>"
	msg := wsjtx.LoggedAdifMessage{Id: id, Adif: adif}
	b, err := wsjtx.EncodeLoggedAdif(msg)
	if err != nil {
		fail("%v", err)
	}
	return b, msg
}

func encodeLine(line string) [][]byte {
	fields := strings.Fields(line)
	if len(fields) == 0 {
		return nil
	}
	var out [][]byte
	add := func(b []byte, msg interface{}, err error) {
		if err != nil {
			fail("%s: %v", line, err)
		}
		back, err := wsjtx.Parse(b)
		if err != nil {
			fail("%s: the package's parser refuses it: %v", line, err)
		}
		if _, isQso := msg.(wsjtx.QsoLoggedMessage); !isQso && !reflect.DeepEqual(back, msg) {
			fail("%s: parsed back as %#v", line, back)
		}
		out = append(out, b)
	}
	switch fields[0] {
	case "decode":
		text := strings.TrimSpace(strings.TrimPrefix(strings.TrimSpace(line), "decode"))
		msg := wsjtx.DecodeMessage{Id: id, New: true, Time: 45000000, Snr: -7, DeltaTimeSec: 0.2,
			DeltaFrequencyHz: 1234, Mode: "~", Message: text}
		b, err := wsjtx.EncodeDecode(msg)
		add(b, msg, err)
	case "qso":
		b, msg := qsoLogged(parseQso(fields[1:]))
		add(b, msg, nil)
	case "adif":
		b, msg := loggedAdif(parseQso(fields[1:]))
		add(b, msg, nil)
	case "logged":
		q := parseQso(fields[1:])
		b, msg := qsoLogged(q)
		add(b, msg, nil)
		b, msg = loggedAdif(q)
		add(b, msg, nil)
	case "heartbeat":
		msg := wsjtx.HeartbeatMessage{Id: id, MaxSchema: 3, Version: "2.6.1", Revision: "0"}
		b, err := wsjtx.EncodeHeartbeat(msg)
		add(b, msg, err)
	case "status":
		msg := wsjtx.StatusMessage{Id: id, DialFrequency: 14074000, Mode: "FT8", DeCall: "DL0KOR", DeGrid: "JO40",
			RxDF: 1500, TxDF: 1500, TRPeriod: 15, FrequencyTolerance: 20}
		b, err := wsjtx.EncodeStatus(msg)
		add(b, msg, err)
	case "clear":
		msg := wsjtx.ClearMessage{Id: id}
		b, err := wsjtx.EncodeClear(msg)
		// Window is a field only the other direction carries.
		add(b[:len(b)-1], msg, err)
	case "close":
		msg := wsjtx.CloseMessage{Id: id}
		b, err := wsjtx.EncodeClose(msg)
		add(b, msg, err)
	default:
		fail("unknown message %q", fields[0])
	}
	return out
}

// A socket that can reach only this machine: a loopback address, or a multicast
// group on the loopback interface that no datagram leaves.
func dial(to string) *net.UDPConn {
	addr, err := net.ResolveUDPAddr("udp4", to)
	if err != nil {
		fail("%v", err)
	}
	if !addr.IP.IsLoopback() && !addr.IP.IsMulticast() {
		fail("%s is neither a loopback address nor a multicast group", to)
	}
	conn, err := net.DialUDP("udp4", &net.UDPAddr{IP: net.IPv4(127, 0, 0, 1)}, addr)
	if err != nil {
		fail("%v", err)
	}
	if addr.IP.IsMulticast() {
		raw, err := conn.SyscallConn()
		if err != nil {
			fail("%v", err)
		}
		raw.Control(func(fd uintptr) {
			loopback := [4]byte{127, 0, 0, 1}
			if err := syscall.SetsockoptInet4Addr(int(fd), syscall.IPPROTO_IP, syscall.IP_MULTICAST_IF, loopback); err != nil {
				fail("multicast interface: %v", err)
			}
			if err := syscall.SetsockoptInt(int(fd), syscall.IPPROTO_IP, syscall.IP_MULTICAST_TTL, 0); err != nil {
				fail("multicast ttl: %v", err)
			}
			if err := syscall.SetsockoptInt(int(fd), syscall.IPPROTO_IP, syscall.IP_MULTICAST_LOOP, 1); err != nil {
				fail("multicast loop: %v", err)
			}
		})
	}
	return conn
}

func main() {
	to := flag.String("to", "", "ADDRESS:PORT to send to")
	dir := flag.String("dir", "", "write each datagram as a file NNN.bin here")
	flag.Parse()
	if (*to == "") == (*dir == "") {
		fail("give one of -to and -dir")
	}
	var conn *net.UDPConn
	if *to != "" {
		conn = dial(*to)
		defer conn.Close()
	}
	count := 0
	scanner := bufio.NewScanner(os.Stdin)
	for scanner.Scan() {
		line := scanner.Text()
		if fields := strings.Fields(line); len(fields) == 2 && fields[0] == "pause" {
			ms, err := strconv.Atoi(fields[1])
			if err != nil {
				fail("pause %q: %v", fields[1], err)
			}
			time.Sleep(time.Duration(ms) * time.Millisecond)
			continue
		}
		for _, b := range encodeLine(line) {
			count++
			if conn != nil {
				if _, err := conn.Write(b); err != nil {
					fail("send: %v", err)
				}
			} else if err := os.WriteFile(filepath.Join(*dir, fmt.Sprintf("%03d.bin", count)), b, 0o644); err != nil {
				fail("%v", err)
			}
		}
	}
	if err := scanner.Err(); err != nil {
		fail("%v", err)
	}
}
