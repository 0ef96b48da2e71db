#pragma once
// Every record taken into the live scope, kept with the settings that give it a meaning and its
// time of arrival, in a ring bounded by memory: when a new record would pass the bound, the
// oldest records that are not pinned go first. A pinned record is never dropped; when pinned
// records alone leave no room for a new one, the new record is refused (and counted), so the
// bound always holds. A record can carry a label.
//
// Threads: records arrive on the I/O thread (RecordTaken, under Program::DisplayMutex), any
// other thread reads, pins and labels. One mutex of the history's own guards the ring; it is
// held only to move pointers, never while samples are copied, so taking a record costs the
// reader no wait on the copy. Records themselves never change once taken: a reader gets them
// as shared pointers and keeps reading one after the ring has dropped it.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/RenderObserver.h"
#include "history/RecordSnapshot.h"

// A record in the history with what the user gave it.
struct HistoryEntry {
    std::shared_ptr<const HistoryRecord> Record;
    bool Pinned = false;
    std::string Label;
};

class RecordHistory : public RenderObserver {
public:
    static constexpr size_t DefaultMemoryBound = size_t{256} << 20;
    static constexpr size_t LabelMaxBytes = 4096;

    explicit RecordHistory(size_t memoryBound = DefaultMemoryBound) : bound_(memoryBound) {}

    void PlotDrawn(const Oscilloscope&) override {}
    // Takes the readable record of `scope`, arrived now.
    void RecordTaken(const Oscilloscope& scope) override;

    // Keeps `record`, numbered as the next one; false when it was refused for want of room.
    bool Add(HistoryRecord record);
    // Adds an entry as read from a file, with its own number, pin and label. Numbers of later
    // records follow the highest number seen.
    bool Restore(HistoryEntry entry);

    // The entries, oldest first.
    std::vector<HistoryEntry> Entries() const;
    std::optional<HistoryEntry> Find(uint64_t number) const;
    size_t Size() const;
    // The entry at `index`, oldest first; nothing past the newest.
    std::optional<HistoryEntry> At(size_t index) const;
    // Where record `number` lies among the entries, oldest first; nothing when it is not kept.
    std::optional<size_t> IndexOf(uint64_t number) const;
    // The places of the pinned records among the entries, oldest first.
    std::vector<size_t> PinnedIndices() const;
    // Grows with every change a reader may show: a record kept, dropped or refused, a pin or a
    // label changed, the bound changed, the history cleared. A reader that saw the same count
    // before sees the same history.
    uint64_t Changes() const;

    // False when no record has that number.
    bool Pin(uint64_t number, bool pinned);
    // A label takes room too: the oldest unpinned records go when it passes the bound (the
    // labelled one among them, if it is the oldest). False, changing nothing, when no record has
    // that number or the label is longer than LabelMaxBytes.
    bool Label(uint64_t number, const std::string& label);
    // Drops every record, pinned or not; numbers and counts start again from 0.
    void Clear();

    size_t MemoryBound() const;
    // A lower bound drops the oldest unpinned records at once.
    void SetMemoryBound(size_t bytes);
    // What the records and their labels take now.
    size_t MemoryUsed() const;
    // Records dropped to make room, and records refused because pinned ones filled the bound.
    uint64_t Dropped() const;
    uint64_t Refused() const;

private:
    struct Slot {
        std::shared_ptr<const HistoryRecord> Record;
        size_t Bytes = 0;  // of the record alone
        bool Pinned = false;
        std::string Label;
    };
    // With the lock held: drops the oldest unpinned records until `extra` more bytes fit;
    // false when they cannot. The dropped records go into `released`, freed after the lock.
    bool MakeRoom(size_t extra, std::vector<std::shared_ptr<const HistoryRecord>>& released);
    // `numbered`: the record to number as the next one, or null to keep its own number.
    bool Insert(Slot slot, HistoryRecord* numbered);
    // With the lock held: the slot of record `number`, or the end.
    std::deque<Slot>::const_iterator Lookup(uint64_t number) const;
    Slot* SlotOf(uint64_t number);
    const Slot* SlotOf(uint64_t number) const;
    static HistoryEntry EntryOf(const Slot& slot);

    mutable std::mutex mutex_;
    std::deque<Slot> slots_;     // oldest first, numbers increasing
    std::set<uint64_t> pinned_;  // the numbers of the pinned records: found without a walk
    size_t bound_;
    size_t used_ = 0;
    uint64_t lastNumber_ = 0;
    uint64_t dropped_ = 0;
    uint64_t refused_ = 0;
    uint64_t changes_ = 0;
};
