// Memory for a large buffer that one read fills, such as a database's
// records.
#pragma once

#include <cstddef>

namespace ranvelt {

// Not zero-filled; throws std::bad_alloc. A large buffer is aligned to huge
// pages and, where the system has them, asks for them: reading into fresh
// memory faults once per page, and in a virtual machine a read of 160 MB
// into 4 KiB pages costs several times the copy itself.
void* AllocateReadBuffer(std::size_t size);
// size: as allocated.
void FreeReadBuffer(void* buffer, std::size_t size) noexcept;
// Gives the system back the pages of a large buffer that lie wholly within
// bytes [from, to), for an owner done with them: they read as zeros, or as
// they were where the system keeps them. Still freed with FreeReadBuffer.
void GiveBackReadBufferPages(void* buffer, std::size_t size, std::size_t from, std::size_t to) noexcept;

}  // namespace ranvelt
