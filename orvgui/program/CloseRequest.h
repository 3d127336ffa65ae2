// The close an unattended run asks of the running GUI program when its time is up (scripts/run,
// through orvclose.exe): the names both sides use to find each other.
//
// Unlike a close sent to the frame (its close box, or a close sent to every window of the
// program), which waits while a dialog of the program is open, this one ends the open dialogs as
// their Cancel or Esc would, innermost first, and then closes the program in order.
#pragma once

namespace CloseRequest {

// The registered window message the frame answers with kTaken.
const char kMessageName[] = "Orvane.CloseRequest";
// The property the frame's window carries while it can take the message.
const char kFrameProperty[] = "Orvane.MainFrame";
// The frame's answer: the request is taken and the program closes.
const unsigned kTaken = 0x4F52;

}  // namespace CloseRequest
