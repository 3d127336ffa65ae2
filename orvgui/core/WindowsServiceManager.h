// The system's service manager for one service by name.
#pragma once

#include <string>

#include "ServiceManager.h"
#include "SteadyClock.h"

class WindowsServiceManager : public ServiceManager {
public:
    explicit WindowsServiceManager(const std::string& serviceName) : m_name(serviceName) {}
    ~WindowsServiceManager() override { close(); }

    bool open() override;
    void close() override;
    bool stop(SERVICE_STATUS& status) override;
    bool start() override;
    bool query(SERVICE_STATUS& status) override;
    void sleep(DWORD ms) override { ::Sleep(ms); }
    // The program's clock, cut to 32 bits: callers only take differences, which stay right
    // across the wrap.
    DWORD nowMs() override { return (DWORD)SteadyClock::nowMs(); }

private:
    std::string m_name;
    SC_HANDLE m_manager = NULL;
    SC_HANDLE m_service = NULL;
};
