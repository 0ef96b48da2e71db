#pragma once
// A value that several threads store and read whole, with no order among them: an atomic whose
// loads and stores are relaxed, used like a plain T. Each access is one load or one store, so
// `x = x + 1` is two accesses, not one; `x |= bits` is a single atomic read-modify-write.

#include <atomic>

template <typename T>
class Relaxed {
public:
    constexpr Relaxed(T value = T{}) noexcept : value_(value) {}
    Relaxed(const Relaxed& other) noexcept : value_(other.load()) {}
    // One load, then one store: assigning a value to itself stores what it holds.
    Relaxed& operator=(const Relaxed& other) noexcept {  // NOLINT(cert-oop54-cpp)
        store(other.load());
        return *this;
    }

    // Returns the stored value, as a plain assignment does.
    T operator=(T value) noexcept {
        store(value);
        return value;
    }
    operator T() const noexcept { return load(); }

    // Integral T only; returns the new value, as the plain operator does.
    T operator|=(T bits) noexcept {
        return static_cast<T>(value_.fetch_or(bits, std::memory_order_relaxed) | bits);
    }

    T load() const noexcept { return value_.load(std::memory_order_relaxed); }
    void store(T value) noexcept { value_.store(value, std::memory_order_relaxed); }

private:
    static_assert(std::atomic<T>::is_always_lock_free);
    std::atomic<T> value_;
};
