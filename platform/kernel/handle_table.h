// The table behind every kind of handle (files, windows, menus, accelerator tables, icons,
// fonts): the platform owns the objects, the program holds handles. A handle packs the slot
// its object sits in, a tag for its kind and a serial number the table hands out once, so a
// stale handle, a made-up one or one of another kind finds nothing, and finding one costs a
// single index. A handle is never NULL and never INVALID_HANDLE_VALUE.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// Tags of the kinds of handle, one per table, so that no handle is taken for another kind.
enum class HandleKind : uint8_t {
    Kernel = 0x4B,        // 'K'
    Window = 0x57,        // 'W'
    Menu = 0x4D,          // 'M'
    Accelerators = 0x41,  // 'A'
    Icon = 0x49,          // 'I'
    Font = 0x46,          // 'F'
};

// A fresh table (`table = {}`) forgets every object and starts its serial numbers again.
template <class T, class Handle, HandleKind Kind> class HandleTable {
public:
    // Takes ownership and returns the new handle, or nullptr when every slot is taken.
    Handle insert(std::unique_ptr<T> object)
    {
        size_t index = 0;
        while (index < slots_.size() && slots_[index].object)
            ++index;
        if (index == kMaxSlots)
            return nullptr;
        if (index == slots_.size())
            slots_.emplace_back();
        uintptr_t bits = (++serial_ << kSerialShift) | (uintptr_t(Kind) << kSlotBits) | uintptr_t(index + 1);
        slots_[index] = Slot{bits, std::move(object)};
        return reinterpret_cast<Handle>(bits);
    }

    // The object a handle names, or nullptr.
    T* find(Handle handle) const
    {
        size_t index = liveIndex(handle);
        return index == kNone ? nullptr : slots_[index].object.get();
    }

    // Removes the object from the table and hands it back; nullptr for a handle that names
    // nothing. The handle finds nothing from then on, even while the object is destroyed.
    std::unique_ptr<T> take(Handle handle)
    {
        size_t index = liveIndex(handle);
        if (index == kNone)
            return nullptr;
        slots_[index].handle = 0;
        return std::move(slots_[index].object);
    }

private:
    static constexpr unsigned kSlotBits = 20;  // slot index + 1; 0 is no slot
    static constexpr size_t kMaxSlots = (size_t(1) << kSlotBits) - 1;
    static constexpr unsigned kSerialShift = kSlotBits + 8;  // above the kind's tag

    struct Slot {
        uintptr_t handle = 0;
        std::unique_ptr<T> object;
    };

    static constexpr size_t kNone = size_t(-1);

    // The slot of the live object a handle names, or kNone.
    size_t liveIndex(Handle handle) const
    {
        auto bits = reinterpret_cast<uintptr_t>(handle);
        size_t index = bits & kMaxSlots;
        if (index == 0 || index > slots_.size())
            return kNone;
        const Slot& slot = slots_[index - 1];
        return slot.object && slot.handle == bits ? index - 1 : kNone;
    }

    std::vector<Slot> slots_;
    uintptr_t serial_ = 0;
};

}  // namespace platform
