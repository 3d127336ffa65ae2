/*
 * Both fakes pack their arguments into a SentMail and hand it to record(), which counts the call
 * in begun, waits at the gate if one is set, then appends to sent and returns the preset result.
 * The sender's thread writes this state while a test reads it, so both sides take the lock.
 * waitForBegun() can therefore return while a delivery is held, waitForCalls() only once it has
 * been let through.
 */
#include "FakeMail.h"

FakeMail::FakeMail()
{
    InitializeCriticalSection(&lock);
}

FakeMail::~FakeMail()
{
    DeleteCriticalSection(&lock);
}

void FakeMail::reset()
{
    EnterCriticalSection(&lock);
    sent.clear();
    begun = 0;
    result = 0;
    // Only forgets the handle; closing it is left to whoever set it.
    gate = nullptr;
    LeaveCriticalSection(&lock);
}

std::vector<SentMail> FakeMail::calls()
{
    EnterCriticalSection(&lock);
    std::vector<SentMail> copy = sent;
    LeaveCriticalSection(&lock);
    return copy;
}

bool FakeMail::waitForCalls(size_t count, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    while (calls().size() < count) {
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // gives 32 ms.
        if (GetTickCount() - start > timeoutMs)
            return false;
        Sleep(10);
    }
    return true;
}

bool FakeMail::waitForBegun(size_t count, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        EnterCriticalSection(&lock);
        const size_t n = begun;
        LeaveCriticalSection(&lock);
        if (n >= count)
            return true;
        if (GetTickCount() - start > timeoutMs)
            return false;
        Sleep(10);
    }
}

FakeMail& fakeMail()
{
    // never destroyed: its destructor would delete the lock among the static destructors at exit
    static FakeMail* const fake = new FakeMail;
    return *fake;
}

namespace {

long record(const SentMail& mail)
{
    FakeMail& fake = fakeMail();
    EnterCriticalSection(&fake.lock);
    // Copied under the lock but waited on outside it, or calls() and waitForBegun() would block
    // for as long as the gate is shut.
    HANDLE gate = fake.gate;
    fake.begun++;
    LeaveCriticalSection(&fake.lock);
    if (gate)
        WaitForSingleObject(gate, 30000);
    EnterCriticalSection(&fake.lock);
    fake.sent.push_back(mail);
    fake.sent.back().tick = GetTickCount();
    // Read after the gate, so a test can still choose the outcome of a held call.
    long result = fake.result;
    LeaveCriticalSection(&fake.lock);
    return result;
}

}  // namespace

long fakeSendMail(const std::string& from, std::string to, const std::string& subject,
                  const std::string& body, const std::vector<std::string>& attachments)
{
    SentMail mail;
    mail.from = from;
    mail.to = to;
    mail.subject = subject;
    mail.text = body;
    mail.attachments = attachments;
    return record(mail);
}

long fakeSendHtmlMail(const std::string& from, std::string to, const std::string& subject,
                      const std::string& text, const std::string& html,
                      const std::vector<MimeRelatedResources>& related,
                      const std::vector<std::string>& attachments)
{
    SentMail mail;
    mail.html = true;
    mail.from = from;
    mail.to = to;
    mail.subject = subject;
    mail.text = text;
    mail.htmlPart = html;
    mail.related = related.size();
    mail.attachments = attachments;
    return record(mail);
}
