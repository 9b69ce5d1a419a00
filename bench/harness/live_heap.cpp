/*
 * Puts its own allocation functions in front of glibc's and passes each block through `counted`,
 * which adds its size to one shared total, or takes it off, while the switch is on.
 */
#include "bench/harness/live_heap.h"

#include <atomic>
#include <cerrno>

#include <malloc.h>

namespace halvane::bench {
namespace {

std::atomic<bool> isCounting = false;
std::atomic<std::int64_t> bytes = 0;

// For null, `malloc_usable_size` gives 0, so a failed `malloc` or a `free(nullptr)` changes
// nothing.
void* counted(void* block, int sign = 1) {
  if (isCounting) bytes += sign * static_cast<std::int64_t>(malloc_usable_size(block));
  return block;
}

}  // namespace

void countHeap(bool isOn) { isCounting = isOn; }

// Goes below zero if blocks from before the counting are freed during it.
std::int64_t liveHeap() { return bytes; }

// These stand in for glibc's functions in the whole process, and hand on to them under their other names.
#pragma GCC visibility push(default)
extern "C" {

void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);

void* malloc(std::size_t size) noexcept { return counted(__libc_malloc(size)); }
void* calloc(std::size_t count, std::size_t size) noexcept { return counted(__libc_calloc(count, size)); }
// The old size must come off first, since the block may be gone after the call. From 24 usable
// bytes to 40, the total gains 16.
void* realloc(void* block, std::size_t size) noexcept { return counted(__libc_realloc(counted(block, -1), size)); }
void* memalign(std::size_t alignment, std::size_t size) noexcept { return counted(__libc_memalign(alignment, size)); }
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept { return memalign(alignment, size); }
void free(void* block) noexcept { __libc_free(counted(block, -1)); }

int posix_memalign(void** block, std::size_t alignment, std::size_t size) noexcept {
  return (*block = memalign(alignment, size)) ? 0 : ENOMEM;
}
}
#pragma GCC visibility pop

}  // namespace halvane::bench
