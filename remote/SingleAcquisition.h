#pragma once
// The one operation of the instrument that overlaps later commands: :SINGle arms the live
// scope for one record, and *OPC?, *OPC and *WAI wait until it has been taken. The record is
// seen as the session tells its observers, on the I/O thread, so waiting never slows the
// capture.

#include <condition_variable>
#include <mutex>

#include "core/RenderObserver.h"

class Session;

class SingleAcquisition : public RenderObserver {
public:
    explicit SingleAcquisition(Session& session);
    ~SingleAcquisition() override;
    SingleAcquisition(const SingleAcquisition&) = delete;
    SingleAcquisition& operator=(const SingleAcquisition&) = delete;

    // The live scope runs until the next record, which stops it.
    void Start();
    // Nothing is waited for any more: :RUN, :STOP, *RST.
    void Cancel();
    bool Pending() const;

    enum class WaitEnd { Done, Interrupted, DeviceGone };
    // Until the record of a :SINGle has been taken (at once when none is pending), the wait is
    // interrupted or the device is no longer connected.
    WaitEnd Wait();
    // Ends the wait now running and any later one, until Resume.
    void Interrupt();
    void Resume();

    void PlotDrawn(const Oscilloscope&) override {}
    void RecordTaken(const Oscilloscope& scope) override;

private:
    Session& session_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool pending_ = false;
    bool interrupted_ = false;
};
