// Loaded into a Qt program (LD_PRELOAD) by the start-up benchmark: the first time the program
// draws into a window of the X server, the drawing is taken through, the server is asked for a
// reply (so it has drawn everything sent before), and the moment, CLOCK_MONOTONIC in nanoseconds,
// is written to the file descriptor named by FIRST_FRAME_FD; then the process ends at once, its
// exit left out of the figure. Every program measured draws through the same calls of Qt's xcb
// plugin, so the same moment is taken for each. FIRST_FRAME_TRACE=1 writes each drawing call to
// standard error instead, to see which calls a program makes.

#include <dlfcn.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

std::int64_t monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

// The library's own function `name`. libxcb is loaded with this probe; the MIT-SHM library comes with
// Qt's platform plugin, opened apart from the global scope, so RTLD_NEXT would not find it.
template <typename Function>
Function next(const char* library, const char* name) {
    void* handle = dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
    void* function = handle != nullptr ? dlsym(handle, name) : nullptr;
    if (function == nullptr) {
        std::fprintf(stderr, "first-frame probe: no %s in %s\n", name, library);
        _exit(4);
    }
    return reinterpret_cast<Function>(function);
}

// Whether `drawable` is a window (a pixmap has no attributes to ask for).
bool isWindow(xcb_connection_t* connection, xcb_drawable_t drawable) {
    xcb_generic_error_t* error = nullptr;
    xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, drawable), &error);
    std::free(error);
    const bool window = reply != nullptr;
    std::free(reply);
    return window;
}

void drawn(xcb_connection_t* connection, const char* call, xcb_drawable_t target) {
    if (std::getenv("FIRST_FRAME_TRACE") != nullptr) {
        std::fprintf(stderr, "%lld %s 0x%x window=%d\n", static_cast<long long>(monotonicNs()), call,
                     target, isWindow(connection, target) ? 1 : 0);
        return;
    }
    const char* fd = std::getenv("FIRST_FRAME_FD");
    if (fd == nullptr || !isWindow(connection, target)) return;
    // The reply to isWindow's request came after the drawing was done by the server.
    char line[32];
    const int length = std::snprintf(line, sizeof line, "%lld\n", static_cast<long long>(monotonicNs()));
    if (write(std::atoi(fd), line, static_cast<std::size_t>(length)) != length) _exit(3);
    _exit(0);
}

}  // namespace

extern "C" {

xcb_void_cookie_t xcb_copy_area(xcb_connection_t* c, xcb_drawable_t src, xcb_drawable_t dst,
                                xcb_gcontext_t gc, int16_t srcX, int16_t srcY, int16_t dstX,
                                int16_t dstY, uint16_t width, uint16_t height) {
    static const auto real = next<decltype(&xcb_copy_area)>("libxcb.so.1", "xcb_copy_area");
    const xcb_void_cookie_t cookie = real(c, src, dst, gc, srcX, srcY, dstX, dstY, width, height);
    drawn(c, "copy_area", dst);
    return cookie;
}

xcb_void_cookie_t xcb_put_image(xcb_connection_t* c, uint8_t format, xcb_drawable_t drawable,
                                xcb_gcontext_t gc, uint16_t width, uint16_t height, int16_t dstX,
                                int16_t dstY, uint8_t leftPad, uint8_t depth, uint32_t length,
                                const uint8_t* data) {
    static const auto real = next<decltype(&xcb_put_image)>("libxcb.so.1", "xcb_put_image");
    const xcb_void_cookie_t cookie =
        real(c, format, drawable, gc, width, height, dstX, dstY, leftPad, depth, length, data);
    drawn(c, "put_image", drawable);
    return cookie;
}

// Declared here as the MIT-SHM extension's header declares it; the header is not installed.
xcb_void_cookie_t xcb_shm_put_image(xcb_connection_t* c, xcb_drawable_t drawable, xcb_gcontext_t gc,
                                    uint16_t totalWidth, uint16_t totalHeight, uint16_t srcX,
                                    uint16_t srcY, uint16_t srcWidth, uint16_t srcHeight,
                                    int16_t dstX, int16_t dstY, uint8_t depth, uint8_t format,
                                    uint8_t sendEvent, uint32_t segment, uint32_t offset) {
    static const auto real = next<decltype(&xcb_shm_put_image)>("libxcb-shm.so.0", "xcb_shm_put_image");
    const xcb_void_cookie_t cookie = real(c, drawable, gc, totalWidth, totalHeight, srcX, srcY,
                                          srcWidth, srcHeight, dstX, dstY, depth, format,
                                          sendEvent, segment, offset);
    drawn(c, "shm_put_image", drawable);
    return cookie;
}

}  // extern "C"
