// LocalAlloc and LocalFree. Blocks are tracked, so freeing a pointer that is not a live
// block fails (returns it) instead of corrupting the heap.
#include <windows.h>

#include <cstdlib>
#include <unordered_set>

namespace {

std::unordered_set<void*>& LiveBlocks()
{
    static std::unordered_set<void*> blocks;
    return blocks;
}

}  // namespace

HLOCAL LocalAlloc(UINT uFlags, size_t uBytes)
{
    if (uFlags & ~(LMEM_FIXED | LMEM_ZEROINIT)) {
        SetLastError(ERROR_INVALID_PARAMETER);  // only fixed blocks exist here
        return nullptr;
    }
    // A zero-byte request still gets a distinct block, as callers free what they got.
    size_t bytes = uBytes == 0 ? 1 : uBytes;
    void* block = (uFlags & LMEM_ZEROINIT) ? std::calloc(1, bytes) : std::malloc(bytes);
    if (block == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    try {
        LiveBlocks().insert(block);
    } catch (...) {
        std::free(block);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return block;
}

HLOCAL LocalFree(HLOCAL hMem)
{
    if (hMem == nullptr)
        return nullptr;
    if (LiveBlocks().erase(hMem) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return hMem;
    }
    std::free(hMem);
    return nullptr;
}
