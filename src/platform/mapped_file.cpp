/*
 * Presents a file's first `length` bytes as one span, backed by a private mapping or, failing
 * that, by a copy in memory.
 */
#include "mapped_file.h"

#ifndef _WIN32
#include <sys/mman.h>
#endif

namespace platform {

MappedFile::MappedFile(File& file, std::uint64_t length) {
    // mmap refuses a zero length; the span simply stays empty.
    if (length == 0) return;
#ifndef _WIN32
    if (length <= SIZE_MAX) {
        void* mapping = mmap(nullptr, static_cast<std::size_t>(length), PROT_READ, MAP_PRIVATE, file.Descriptor(), 0);
        if (mapping != MAP_FAILED) {
            mapping_ = mapping;
            bytes_ = {static_cast<const std::uint8_t*>(mapping), static_cast<std::size_t>(length)};
            return;
        }
    }
#endif
    copy_.resize(static_cast<std::size_t>(length));
    file.ReadExactAt(0, copy_.data(), copy_.size());
    bytes_ = copy_;
}

MappedFile::~MappedFile() {
#ifndef _WIN32
    // The span's size doubles as the mapping's length.
    if (mapping_ != nullptr) munmap(mapping_, bytes_.size());
#endif
}

}  // namespace platform
