#include "core/StatusMessages.h"

#include <QDebug>

namespace {
StatusSink& sink()
{
    static StatusSink s;
    return s;
}

void post(EStatusLevel level, const QString& text, int msec)
{
    if (sink())
        sink()(level, text, msec);
    else
        qDebug().noquote() << "status:" << text;
}
} // namespace

void setStatusSink(StatusSink s) { sink() = std::move(s); }
void statusInfo(const QString& text, int msec) { post(EStatusLevel::Info, text, msec); }
void statusWarning(const QString& text, int msec) { post(EStatusLevel::Warning, text, msec); }
void statusError(const QString& text, int msec) { post(EStatusLevel::Error, text, msec); }
