/*
 * Keeps history records in a deque ordered by number, under one mutex. RecordTaken stamps the
 * arrival time and hands the record to Add, and Restore takes an entry read back with its own
 * number. Both go through Insert, which numbers the record, checks that numbers grow and calls
 * MakeRoom before appending. MakeRoom evicts the oldest unpinned slots until the byte count fits
 * the bound, moving their records into a vector declared before the lock, so they are freed after
 * it is released. Lookups binary-search the deque by number, and every mutation bumps changes_.
 */
#include "history/RecordHistory.h"

#include <algorithm>
#include <chrono>

void RecordHistory::RecordTaken(const Oscilloscope& scope) {
    HistoryRecord record = TakeHistoryRecord(scope);
    // Nanoseconds since the system clock's epoch. The result of Add is ignored here; a refusal is
    // still counted in refused_.
    record.ArrivedNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    Add(std::move(record));
}

bool RecordHistory::Add(HistoryRecord record) {
    // The record is moved into shared ownership before any lock is taken, and Insert gets a raw
    // pointer only to write its number.
    auto shared = std::make_shared<HistoryRecord>(std::move(record));
    Slot slot;
    // Bytes counts the record alone; Insert adds the label's length on top, and MakeRoom subtracts
    // the same sum.
    slot.Bytes = MemoryOf(*shared);
    slot.Record = shared;
    return Insert(std::move(slot), shared.get());
}

bool RecordHistory::Restore(HistoryEntry entry) {
    // Insert gets no record to number, so the entry keeps the number it was saved with.
    if (!entry.Record || entry.Label.size() > LabelMaxBytes) return false;
    Slot slot;
    slot.Bytes = MemoryOf(*entry.Record);
    slot.Record = std::move(entry.Record);
    slot.Pinned = entry.Pinned;
    slot.Label = std::move(entry.Label);
    return Insert(std::move(slot), nullptr);
}

bool RecordHistory::Insert(Slot slot, HistoryRecord* numbered) {
    // Declared before the lock_guard, so records evicted into it are destroyed only after the
    // mutex is unlocked.
    std::vector<std::shared_ptr<const HistoryRecord>> released;
    std::lock_guard lock(mutex_);
    // Counted before any check, so a refused or rejected record still counts as a change a reader
    // may show.
    ++changes_;
    // No reader sees the new record before it is in the ring, so its number is set here.
    if (numbered != nullptr) numbered->Number = lastNumber_ + 1;
    const uint64_t number = slot.Record->Number;
    // Only a restored entry can fail here: with lastNumber_ at 5, restoring 5 or 3 returns false
    // and is not counted as refused.
    if (number <= lastNumber_) return false;  // numbers only grow
    // Set before room is checked, so a refused record still uses up its number: with last 7,
    // record 8 refused, the next Add gets 9.
    lastNumber_ = number;
    const size_t bytes = slot.Bytes + slot.Label.size();
    if (!MakeRoom(bytes, released)) {
        ++refused_;
        return false;
    }
    used_ += bytes;
    // Appending keeps slots_ sorted by number, which the binary search in Lookup needs.
    if (slot.Pinned) pinned_.insert(number);
    slots_.push_back(std::move(slot));
    return true;
}

bool RecordHistory::MakeRoom(size_t extra,
                             std::vector<std::shared_ptr<const HistoryRecord>>& released) {
    // A record larger than the whole bound can never fit, so nothing is evicted for it.
    if (extra > bound_) return false;
    auto next = slots_.begin();
    // With bound 100, used 90 and extra 30, unpinned slots go, oldest first, until used_ is at
    // most 70. The search resumes after each erased slot, so pinned slots are passed over once.
    while (used_ + extra > bound_) {
        next = std::find_if(next, slots_.end(), [](const Slot& slot) { return !slot.Pinned; });
        if (next == slots_.end()) return false;
        used_ -= next->Bytes + next->Label.size();
        // Moving the record out leaves the freeing to the caller's vector; erase returns the slot
        // after the erased one, a valid place to resume.
        released.push_back(std::move(next->Record));
        next = slots_.erase(next);
        ++dropped_;
    }
    return true;
}

std::deque<RecordHistory::Slot>::const_iterator RecordHistory::Lookup(uint64_t number) const {
    const auto found = std::lower_bound(
        slots_.begin(), slots_.end(), number,
        [](const Slot& slot, uint64_t wanted) { return slot.Record->Number < wanted; });
    // lower_bound finds the first slot not below `number`; it is a hit only when its number
    // matches exactly.
    return found != slots_.end() && found->Record->Number == number ? found : slots_.end();
}

RecordHistory::Slot* RecordHistory::SlotOf(uint64_t number) {
    const auto found = Lookup(number);
    // Turns the const iterator into a mutable pointer through its index in slots_.
    return found != slots_.end() ? &slots_[size_t(found - slots_.begin())] : nullptr;
}

const RecordHistory::Slot* RecordHistory::SlotOf(uint64_t number) const {
    const auto found = Lookup(number);
    return found != slots_.end() ? &*found : nullptr;
}

// Copies the shared pointer and the label, so an entry stays readable after its slot is evicted.
HistoryEntry RecordHistory::EntryOf(const Slot& slot) {
    return {slot.Record, slot.Pinned, slot.Label};
}

std::vector<HistoryEntry> RecordHistory::Entries() const {
    std::lock_guard lock(mutex_);
    std::vector<HistoryEntry> entries;
    entries.reserve(slots_.size());
    for (const Slot& slot : slots_) entries.push_back(EntryOf(slot));
    return entries;
}

std::optional<HistoryEntry> RecordHistory::Find(uint64_t number) const {
    std::lock_guard lock(mutex_);
    const Slot* slot = SlotOf(number);
    if (slot == nullptr) return std::nullopt;
    return EntryOf(*slot);
}

size_t RecordHistory::Size() const {
    std::lock_guard lock(mutex_);
    return slots_.size();
}

std::optional<HistoryEntry> RecordHistory::At(size_t index) const {
    std::lock_guard lock(mutex_);
    if (index >= slots_.size()) return std::nullopt;
    return EntryOf(slots_[index]);
}

std::optional<size_t> RecordHistory::IndexOf(uint64_t number) const {
    std::lock_guard lock(mutex_);
    const auto found = Lookup(number);
    if (found == slots_.end()) return std::nullopt;
    return size_t(found - slots_.begin());
}

std::vector<size_t> RecordHistory::PinnedIndices() const {
    std::lock_guard lock(mutex_);
    std::vector<size_t> indices;
    for (const uint64_t number : pinned_)
        indices.push_back(size_t(Lookup(number) - slots_.begin()));
    return indices;
}

uint64_t RecordHistory::Changes() const {
    std::lock_guard lock(mutex_);
    return changes_;
}

bool RecordHistory::Pin(uint64_t number, bool pinned) {
    std::lock_guard lock(mutex_);
    Slot* slot = SlotOf(number);
    if (slot == nullptr) return false;
    slot->Pinned = pinned;
    if (pinned)
        pinned_.insert(number);
    else
        pinned_.erase(number);
    ++changes_;
    return true;
}

bool RecordHistory::Label(uint64_t number, const std::string& label) {
    std::vector<std::shared_ptr<const HistoryRecord>> released;
    if (label.size() > LabelMaxBytes) return false;
    std::lock_guard lock(mutex_);
    Slot* slot = SlotOf(number);
    if (slot == nullptr) return false;
    // Adjusts by the difference in label length: an old label of 10 bytes replaced by one of 4
    // lowers used_ by 6.
    used_ = used_ - slot->Label.size() + label.size();
    slot->Label = label;
    ++changes_;
    // The record labelled may be the oldest unpinned one: it goes too when its label leaves no
    // room for it.
    MakeRoom(0, released);
    return true;
}

void RecordHistory::Clear() {
    // The slots are swapped into a deque declared before the lock, so their records are freed
    // after it is released.
    std::deque<Slot> released;
    std::lock_guard lock(mutex_);
    released.swap(slots_);
    pinned_.clear();
    used_ = 0;
    // With lastNumber_ at 0, the next Add numbers its record 1.
    lastNumber_ = 0;
    dropped_ = refused_ = 0;
    ++changes_;
}

size_t RecordHistory::MemoryBound() const {
    std::lock_guard lock(mutex_);
    return bound_;
}

void RecordHistory::SetMemoryBound(size_t bytes) {
    std::vector<std::shared_ptr<const HistoryRecord>> released;
    std::lock_guard lock(mutex_);
    bound_ = bytes;
    ++changes_;
    // Lowering the bound evicts at once; raising it drops nothing.
    MakeRoom(0, released);
}

size_t RecordHistory::MemoryUsed() const {
    std::lock_guard lock(mutex_);
    return used_;
}

uint64_t RecordHistory::Dropped() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

uint64_t RecordHistory::Refused() const {
    std::lock_guard lock(mutex_);
    return refused_;
}
