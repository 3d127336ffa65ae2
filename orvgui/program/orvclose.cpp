// Asks the GUI program running in this prefix to close as an unattended run's end does: its open
// dialogs are cancelled and it shuts down in order (see CloseRequest.h). scripts/run starts it
// when a bounded run's time is up, and again until the program's window has taken the request.
//
// Exit code: 0 the program's window took the request; 1 no window of the program is there (not
// yet, or no longer); 2 a window of the program did not answer within 5 s.
#include <windows.h>

#include "CloseRequest.h"

namespace {

struct Request {
    UINT message;
    int outcome;
};

BOOL CALLBACK AskWindow(HWND hWnd, LPARAM lParam)
{
    Request* request = reinterpret_cast<Request*>(lParam);
    if (::GetPropA(hWnd, CloseRequest::kFrameProperty) == NULL)
        return TRUE;
    DWORD_PTR answer = 0;
    if (::SendMessageTimeoutA(hWnd, request->message, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer) != 0 &&
        answer == CloseRequest::kTaken) {
        request->outcome = 0;
        return FALSE;
    }
    request->outcome = 2;
    return TRUE;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    Request request = {::RegisterWindowMessageA(CloseRequest::kMessageName), 1};
    if (request.message != 0)
        ::EnumWindows(AskWindow, reinterpret_cast<LPARAM>(&request));
    return request.outcome;
}
