// Run, stop and single, the timebase and the record length.

#include "core/Program.h"
#include "model/Oscilloscope.h"
#include "remote/RemoteInstrument.h"
#include "remote/ScaleRows.h"
#include "session/Session.h"

namespace {

// Running keeps taking records in the scale now set; a stopped record follows the new scale.
void FollowTimebase(Oscilloscope& live) {
    // While running, only TBcopy takes the new timebase. A stopped scope calls Rescale(2) instead;
    // the channel scale code calls Rescale(1) in the same place.
    if (live.RunState == Running) {
        live.TBcopy = live.Timebase;
    } else {
        live.Rescale(2);
    }
}

}  // namespace

// Each Add gives a header a set handler and a query handler; {} leaves one of the two forms
// without a handler.
void RemoteInstrument::AddAcquisitionCommands() {
    tree_.Add("RUN",
              [this](ScpiCall& call) {
                  if (!call.AtMost(0)) return;
                  // A :SINGle still pending is cancelled before the run state changes, so RUN and
                  // STOP both override it.
                  single_.Cancel();
                  session_.RunFromElsewhere();
                  session_.Prog().Window->ShowRunState();
              },
              {});
    tree_.Add("STOP",
              [this](ScpiCall& call) {
                  if (!call.AtMost(0)) return;
                  single_.Cancel();
                  // The live scope comes on screen before stopping, so the record left on screen
                  // is the live one and not a recall.
                  session_.ShowLiveFromElsewhere();
                  session_.Stop();
                  session_.Prog().Window->ShowRunState();
              },
              {});
    tree_.Add("SINGle",
              [this](ScpiCall& call) {
                  if (!call.AtMost(0)) return;
                  // Without a connected device, :SINGle fails with HardwareMissing and nothing
                  // starts.
                  if (!session_.Prog().Connected.load()) {
                      call.Fail(ScpiError::HardwareMissing);
                      return;
                  }
                  single_.Start();
                  session_.Prog().Window->ShowRunState();
              },
              {});

    tree_.Add(
        "TIMebase:SCALe",
        [this](ScpiCall& call) {
            if (!call.AtMost(1)) return;
            // An empty result returns without any change.
            const auto seconds = call.Number(0, "S");
            if (!seconds) return;
            const Oscilloscope& live = Live();
            // RowOfScale looks up the table row for these seconds between TimebaseMin and
            // TimebaseMax, using SecondsPerDivisionOf to read each row's value.
            const auto row = RowOfScale(*seconds, live.TimebaseMin, live.TimebaseMax,
                                        SecondsPerDivisionOf, call);
            if (!row) return;
            ChangeSettings([row](Oscilloscope& scope) {
                scope.SetTimebase(*row);
                FollowTimebase(scope);
            });
        },
        [this](ScpiCall& call) {
            if (call.AtMost(0)) call.Answer(NumberText(SecondsPerDivisionOf(Live().Timebase)));
        });

    tree_.Add(
        "ACQuire:POINts",
        [this](ScpiCall& call) {
            if (!call.AtMost(1)) return;
            const Oscilloscope& live = Live();
            const auto points = call.Integer(0, live.RecLenMin, live.RecLenMax);
            if (!points) return;
            ChangeSettings([points](Oscilloscope& scope) {
                scope.SetRecLen(static_cast<uint32_t>(*points));
                // The horizontal position is set again to its own value, so that it is applied
                // against the new record length.
                scope.SetHPos(scope.HPos);
            });
        },
        [this](ScpiCall& call) {
            // RecLen is atomic, so it is read with load.
            if (call.AtMost(0)) call.Answer(std::to_string(Live().RecLen.load()));
        });
}
