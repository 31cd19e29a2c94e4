#pragma once

#include <string_view>

namespace korvalinde {

// Everything the emulated PC does that a test or a log may want to see. Coordinates
// are screen pixels (viewport origin added); colours are the drawing colour as the
// program set it, before the mode reduces it to its range. The defaults ignore the
// event, so a host overrides only what it keeps.
class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual void OnKey(int /*code*/) {}
  virtual void OnText(int /*x*/, int /*y*/, int /*color*/, std::string_view /*s*/) {}
  virtual void OnLine(int /*x1*/, int /*y1*/, int /*x2*/, int /*y2*/, int /*color*/, int /*style*/) {}
  virtual void OnCircle(int /*x*/, int /*y*/, int /*r*/, int /*color*/) {}
  virtual void OnFill(int /*x*/, int /*y*/, int /*pattern*/, int /*color*/, int /*border*/) {}
  virtual void OnClear(int /*x1*/, int /*y1*/, int /*x2*/, int /*y2*/) {}
  virtual void OnGraphMode(int /*driver*/, int /*mode*/, int /*width*/, int /*height*/) {}
  virtual void OnInitGraph(int /*result*/) {}
  virtual void OnCloseGraph() {}
  virtual void OnTextMode(int /*mode*/, int /*rows*/) {}
  virtual void OnTone(int /*hz*/) {}
  virtual void OnNoTone() {}
  virtual void OnPause(int /*ms*/) {}
  virtual void OnStdout(std::string_view /*s*/) {}
};

}  // namespace korvalinde
