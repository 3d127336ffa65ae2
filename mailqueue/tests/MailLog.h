// The mail queue's log lines ("mail.MailSender"), written to a file of the test's own while the
// object lives.
#pragma once

#include <string>

#include "orv/TestEnv.h"
#include "orv/log4cxx.h"

inline std::string readWholeFile(const std::string& windowsPath)
{
    return orvtest::readFile(windowsPath, "<cannot open " + windowsPath + ">");
}

class MailLog {
public:
    explicit MailLog(const std::string& name)
        : path_(orvtest::fixtureDir() + "/" + name),
          appender_(new log4cxx::FileAppender(
              log4cxx::LayoutPtr(new log4cxx::PatternLayout("%p %m%n")), path_, false)),
          logger_(log4cxx::Logger::getLogger("mail.MailSender"))
    {
        logger_->addAppender(appender_);
    }
    ~MailLog() { stop(); }
    // Stops recording and gives what was logged.
    std::string text()
    {
        stop();
        return readWholeFile(orvtest::windowsPath(path_));
    }

private:
    void stop()
    {
        if (!appender_)
            return;
        logger_->removeAppender(appender_);
        appender_->close();
        appender_ = log4cxx::AppenderPtr();
    }

    std::string path_;
    log4cxx::AppenderPtr appender_;
    log4cxx::LoggerPtr logger_;
};
