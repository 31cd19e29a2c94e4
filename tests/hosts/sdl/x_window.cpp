/*
 * Reads and closes windows on an X server through Xlib, and writes grabbed pixels to a PNG file.
 * Each X function opens its own connection by display name and closes it before returning, so no
 * connection is shared between calls. What they do share is the error handler, which Xlib keeps
 * for the whole process and which stays installed afterwards. Failures therefore come back as
 * empty results or false.
 */
#include "hosts/sdl/x_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

namespace korvalinde::testing {
namespace {

// Xlib's default handler ends the process; a failed grab shall only come back empty.
int IgnoreXError(Display* /*display*/, XErrorEvent* /*error*/) { return 0; }

}  // namespace

Screenshot GrabWindow(const std::string& displayName, unsigned long window) {
  Screenshot shot;
  Display* display = XOpenDisplay(displayName.c_str());
  if (display == nullptr) return shot;
  XSetErrorHandler(IgnoreXError);
  XWindowAttributes attributes;
  // XGetImage needs a rectangle that lies within the window, so the current size is asked for
  // first. The window can still vanish or be unmapped between the two requests, in which case the
  // image is null.
  if (XGetWindowAttributes(display, window, &attributes) != 0) {
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image != nullptr) {
      // Set only once the image is there, so a failed grab keeps 0 by 0 along with its empty
      // pixels.
      shot.width = attributes.width;
      shot.height = attributes.height;
      shot.rgb.reserve(static_cast<std::size_t>(shot.width) * static_cast<std::size_t>(shot.height));
      // Rows outside, columns inside, because Screenshot::at depends on that order: in a 640 wide
      // picture, pixel (5, 2) is entry 2 * 640 + 5 = 1285.
      for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
          // The server's 24-bit TrueColor visual keeps red, green and blue in that order.
          shot.rgb.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
        }
      }
      XDestroyImage(image);
    }
  }
  XCloseDisplay(display);
  return shot;
}

std::vector<NamedWindow> TopLevelWindows(const std::string& displayName) {
  std::vector<NamedWindow> windows;
  Display* display = XOpenDisplay(displayName.c_str());
  if (display == nullptr) return windows;
  XSetErrorHandler(IgnoreXError);
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0) {
    for (unsigned i = 0; i < count; ++i) {
      NamedWindow window{children[i], {}};
      // The name's bytes as they are: SDL names its dialogs in UTF8_STRING, which
      // XFetchName leaves out.
      XTextProperty name{};
      // A window without a readable name is still listed, with an empty name. The property's
      // length comes from nitems, and its memory belongs to the caller, who must free it.
      if (XGetWMName(display, children[i], &name) != 0 && name.value != nullptr) {
        window.name.assign(reinterpret_cast<const char*>(name.value), name.nitems);
        XFree(name.value);
      }
      windows.push_back(window);
    }
    if (children != nullptr) XFree(children);
  }
  XCloseDisplay(display);
  return windows;
}

bool RequestClose(const std::string& displayName, unsigned long window) {
  Display* display = XOpenDisplay(displayName.c_str());
  if (display == nullptr) return false;
  XSetErrorHandler(IgnoreXError);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  // The data goes out as 32-bit items, which Xlib takes from an array of long even where long has
  // 64 bits.
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server sends the event to the client that created the window. A
  // true result means the request was sent, not that the window has closed.
  const bool sent = XSendEvent(display, window, False, NoEventMask, &event) != 0;
  // Waits until the server has handled the request, so an error about a vanished window arrives
  // while this connection is still open.
  XSync(display, False);
  XCloseDisplay(display);
  return sent;
}

bool SavePng(const Screenshot& shot, const std::filesystem::path& file) {
  std::vector<unsigned char> bytes;
  bytes.reserve(shot.rgb.size() * 3);
  for (std::uint32_t p : shot.rgb) {
    // Red comes first, as PNG_FORMAT_RGB expects: 0xFFFF55 becomes the bytes FF, FF, 55. The casts
    // drop the higher bits.
    bytes.push_back(static_cast<unsigned char>(p >> 16));
    bytes.push_back(static_cast<unsigned char>(p >> 8));
    bytes.push_back(static_cast<unsigned char>(p));
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(shot.width);
  image.height = static_cast<png_uint_32>(shot.height);
  image.format = PNG_FORMAT_RGB;
  // The row stride of 0 tells libpng that the rows follow each other without padding, as they were
  // packed above.
  return png_image_write_to_file(&image, file.c_str(), 0, bytes.data(), 0, nullptr) != 0;
}

}  // namespace korvalinde::testing
