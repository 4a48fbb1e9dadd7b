// A first-in, first-out queue in one buffer used as a ring: input events waiting to be read
// and posted messages. Unlike std::deque, taking and adding entries allocates nothing once
// the buffer has held the most entries ever waiting at once, so a keystroke costs no memory
// allocation. The buffer only grows.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace platform {

template <typename T> class RingQueue {
public:
    bool empty() const { return count_ == 0; }
    size_t size() const { return count_; }
    T& front() { return slots_[head_]; }
    const T& back() const { return slots_[index(count_ - 1)]; }

    void push_back(T value)
    {
        makeRoom();
        slots_[index(count_)] = std::move(value);
        ++count_;
    }
    void push_front(T value)
    {
        makeRoom();
        head_ = index(slots_.size() - 1);
        slots_[head_] = std::move(value);
        ++count_;
    }
    void pop_front()
    {
        slots_[head_] = T{};  // lets go of what the entry held
        head_ = index(1);
        --count_;
    }
    void clear()
    {
        while (!empty())
            pop_front();
    }

private:
    size_t index(size_t offset) const { return (head_ + offset) % slots_.size(); }
    // When full: a buffer twice as large, the entries in order from its start.
    void makeRoom()
    {
        if (count_ < slots_.size())
            return;
        std::vector<T> larger(slots_.empty() ? 16 : 2 * slots_.size());
        for (size_t i = 0; i < count_; ++i)
            larger[i] = std::move(slots_[index(i)]);
        slots_.swap(larger);
        head_ = 0;
    }

    std::vector<T> slots_;
    size_t head_ = 0;
    size_t count_ = 0;
};

}  // namespace platform
