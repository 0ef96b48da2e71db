#pragma once
// Runs a function on the UI thread after Wake() from any thread. The wake-up carries no data of
// ours: what the function works on is handed over under its owner's own lock. (Data carried in
// Qt's event queue would be guarded by Qt's lock alone, which a race checker cannot see.)

#include <QObject>
#include <functional>

class QueuedCallRunner : public QObject {
    Q_OBJECT
public:
    // Made on the UI thread, which then runs `run`.
    explicit QueuedCallRunner(std::function<void()> run);
    void Wake();

private slots:
    void Run();

private:
    std::function<void()> run_;
};
