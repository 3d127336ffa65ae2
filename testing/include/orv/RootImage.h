// What the X server shows on the test's display: its root window with every window on it, read
// through the test's own connection to the server (the pixels a screen grab of the root gives).
#pragma once
#include <string>
#include <vector>

namespace orvtest {

// The whole screen as 8-bit RGB, rows top-down. False with the reason in error when the display
// cannot be reached or is not a true-colour one (a palette display's root is read through GDI).
bool readRootImage(int& width, int& height, std::vector<unsigned char>& rgb, std::string& error);

}  // namespace orvtest
