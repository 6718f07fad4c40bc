#pragma once

#include <QObject>

#include <functional>

class QTimer;

// Brings the settings and the open project's lists to their files shortly after they change, so
// that an end the program cannot handle (kill -9, its display gone, a crash) loses at most the
// last moment. It looks once per interval, which gathers quick changes into one write; a file is
// written only when what it would hold changed.
class AutoSave : public QObject
{
public:
    explicit AutoSave(int intervalMs = 1000, QObject* parent = nullptr);
    ~AutoSave() override;

    // A widget whose state lives in the settings (a splitter, a header, the window's place) adds
    // the call that stores it there; it runs before every look and at the end, while owner lives.
    static void addStateSource(QObject* owner, std::function<void()> store);
    static void storeStates();

    // The states stored, then each file whose content changed since it was last read or written.
    static void saveChanged();
    // The program's end: as saveChanged, but the settings file is written whenever it does not
    // hold them yet.
    static void saveAtEnd();

private:
    QTimer* timer;
};
