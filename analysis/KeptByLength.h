#pragma once
// Values made once per key (FFT plans, windows) and kept for the next caller: the oldest go while
// the lengths of those kept add up past a bound, the newest always stays. Its owner locks it.

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <vector>

template <typename Key, typename Value>
class KeptByLength {
public:
    explicit KeptByLength(std::size_t mostLength) : mostLength_(mostLength) {}

    // Null when nothing is kept for `key`.
    std::shared_ptr<const Value> Find(const Key& key) const {
        const auto found = kept_.find(key);
        return found == kept_.end() ? nullptr : found->second.value;
    }

    // Keeps `value`, of `length` samples, for `key` (not kept yet). What had to go is handed
    // back, for the caller to let go of after its lock.
    std::vector<std::shared_ptr<const Value>> Keep(const Key& key, std::size_t length,
                                                   std::shared_ptr<const Value> value) {
        kept_.emplace(key, Entry{std::move(value), length});
        order_.push_back(key);
        keptLength_ += length;
        std::vector<std::shared_ptr<const Value>> released;
        while (keptLength_ > mostLength_ && order_.size() > 1) {
            const auto oldest = kept_.find(order_.front());
            keptLength_ -= oldest->second.length;
            released.push_back(std::move(oldest->second.value));
            kept_.erase(oldest);
            order_.pop_front();
        }
        return released;
    }

private:
    struct Entry {
        std::shared_ptr<const Value> value;
        std::size_t length;
    };
    std::size_t mostLength_;
    std::size_t keptLength_ = 0;
    std::map<Key, Entry> kept_;
    std::deque<Key> order_;  // oldest first
};
