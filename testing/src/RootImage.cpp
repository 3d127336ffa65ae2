/*
 * Grabs the root window of the X display that DISPLAY names as 8-bit RGB rows, top down. The first
 * call loads libX11 and opens a connection, which later calls use again; a failure there is kept
 * too, and later calls report it without another try. The pixels come from one XGetImage, then go
 * through a quick path for the usual 32-bit layout or a slower one that follows the visual's
 * colour masks.
 */
#include "orv/RootImage.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <stdlib.h>

namespace orvtest {

namespace {

// libX11 is loaded as the input helper loads it: the test programs are not linked with it.
struct Xlib {
    Display* (*openDisplay)(const char*) = nullptr;
    XImage* (*getImage)(Display*, Drawable, int, int, unsigned int, unsigned int, unsigned long, int) = nullptr;
    Status (*getWindowAttributes)(Display*, Window, XWindowAttributes*) = nullptr;
    Display* display = nullptr;
    // Says why display is null; empty once the connection is open.
    std::string problem;

    Xlib()
    {
        const char* name = getenv("DISPLAY");
        void* lib = dlopen("libX11.so.6", RTLD_NOW);
        if (name == nullptr || lib == nullptr) {
            problem = name == nullptr ? "DISPLAY is not set" : "libX11.so.6 cannot be loaded";
            return;
        }
        // Three functions are enough: DefaultRootWindow, XGetPixel and XDestroyImage are macros
        // that work through the structures, so they need no symbol of the library.
        openDisplay = (Display * (*)(const char*)) dlsym(lib, "XOpenDisplay");
        getImage = (XImage * (*)(Display*, Drawable, int, int, unsigned int, unsigned int, unsigned long, int))
            dlsym(lib, "XGetImage");
        getWindowAttributes = (Status(*)(Display*, Window, XWindowAttributes*))dlsym(lib, "XGetWindowAttributes");
        if (openDisplay == nullptr || getImage == nullptr || getWindowAttributes == nullptr) {
            problem = "libX11.so.6 lacks XOpenDisplay, XGetImage or XGetWindowAttributes";
            return;
        }
        display = openDisplay(name);
        if (display == nullptr) problem = std::string("cannot open the display ") + name;
    }
};

// The bits of a channel's mask as an 8-bit value, as a screen grab scales them.
unsigned char channel(unsigned long pixel, unsigned long mask)
{
    // Without this test the search for the lowest set bit below would find none and not end.
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    // top is the channel's largest value, and half of it is added to round. For mask 0xF800 it is
    // 31, so a value of 16 becomes 4095 / 31 = 132.
    const unsigned long top = mask >> shift;
    const unsigned long v = (pixel & mask) >> shift;
    return (unsigned char)(top == 255 ? v : (v * 255 + top / 2) / top);
}

}  // namespace

bool readRootImage(int& width, int& height, std::vector<unsigned char>& rgb, std::string& error)
{
    // kept open for the whole test program, as the input helper's is
    static Xlib x;
    width = height = 0;
    rgb.clear();
    if (x.display == nullptr) {
        error = x.problem;
        return false;
    }
    const Window root = DefaultRootWindow(x.display);
    XWindowAttributes attributes;
    if (!x.getWindowAttributes(x.display, root, &attributes)) {
        error = "cannot read the root window's attributes";
        return false;
    }
    // In the other visual classes a pixel is not made of separate red, green and blue fields, so
    // the masks could not split it.
    const int visualClass = attributes.visual->c_class;
    if (visualClass != TrueColor && visualClass != DirectColor) {
        error = "the display is not a true-colour one";
        return false;
    }
    // a request on our own connection: everything other clients sent before it is drawn first
    XImage* image = x.getImage(x.display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (image == nullptr) {
        error = "XGetImage of the root window failed";
        return false;
    }
    width = image->width;
    height = image->height;
    rgb.resize(size_t(width) * height * 3);
    const unsigned long red = attributes.visual->red_mask, green = attributes.visual->green_mask,
                        blue = attributes.visual->blue_mask;
    // In this layout the bytes of a pixel lie in memory as blue, green, red and one unused.
    const bool plain = image->bits_per_pixel == 32 && image->byte_order == LSBFirst && red == 0xFF0000 &&
                       green == 0xFF00 && blue == 0xFF;
    unsigned char* out = rgb.data();
    for (int y = 0; y < height; ++y) {
        // Lines may be padded, so the step is bytes_per_line, not width times the pixel size.
        const unsigned char* line = reinterpret_cast<const unsigned char*>(image->data) + size_t(y) * image->bytes_per_line;
        for (int px = 0; px < width; ++px, out += 3) {
            if (plain) {
                out[0] = line[px * 4 + 2];
                out[1] = line[px * 4 + 1];
                out[2] = line[px * 4];
            } else {
                const unsigned long pixel = XGetPixel(image, px, y);
                out[0] = channel(pixel, red);
                out[1] = channel(pixel, green);
                out[2] = channel(pixel, blue);
            }
        }
    }
    // Frees the pixels along with the image; the connection stays open.
    XDestroyImage(image);
    return true;
}

}  // namespace orvtest
