#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>

// A C10 picture, as stored in the firmware and (with its trailer) in
// Img<N>.c10 and .c10 files:
//
//   0        u8      format tag, 9
//   1        u8      palette size P (the encoder writes at most 127)
//   2        2*P     palette: RGB565 colours, little-endian; 0x0001 marks
//                    the transparent colour
//   2 + 2P   ...     operations, producing pixels row by row from the top:
//                    a control byte (operation in bits 7-6, count n in 5-0),
//                    then its operands
//                      0 literal colours  n x u16 colour   n pixels
//                      1 literal indices  n x u8 index     n pixels
//                      2 colour run       1 x u16 colour   n copies
//                      3 palette run      1 x u8 index     n copies
//            0 or 1  fill byte 0, to an even length
//   end - 4  u16     width   } the trailer (in files only; in the firmware
//   end - 2  u16     height  } the picture table holds the size)
//
// At the edges:
// - A count of 0 makes no pixels; its operands (2 bytes for a colour run,
//   1 for a palette run, none for the literals) are passed over all the same.
// - Nothing marks the end of the operations: they end once width x height
//   pixels are made (pixels beyond are dropped), so the picture's length
//   follows from walking them (c10_walk.h), plus the fill byte.
// - A palette index beyond P, or operands past the end of the data, end
//   the decoding there: the picture is incomplete, its other pixels black.
// - The decoder does not look at the format tag; the unpack tells pictures
//   from raw items by it.
namespace codec {

inline constexpr std::uint8_t kFormatTag = 9;
inline constexpr std::size_t kPaletteStart = 2;
inline constexpr std::size_t kTrailerSize = 4;
inline constexpr std::size_t kMaxPaletteSize = 127;
inline constexpr std::uint8_t kCountBits = 0x3F;   // bits 5-0 of a control byte
inline constexpr unsigned kMaxCount = kCountBits;  // the most pixels one operation makes

enum Operation : std::uint8_t {
    kLiteralColors = 0,
    kLiteralIndices = 1,
    kColorRun = 2,
    kPaletteRun = 3,
};

inline constexpr std::uint8_t ControlByte(Operation operation, unsigned count) {
    return static_cast<std::uint8_t>((operation << 6) | count);
}

inline constexpr Operation OperationOf(std::uint8_t control) { return static_cast<Operation>(control >> 6); }
inline constexpr unsigned CountOf(std::uint8_t control) { return control & kCountBits; }

// The operand bytes that follow a control byte.
inline constexpr std::size_t OperandBytes(std::uint8_t control) {
    switch (OperationOf(control)) {
        case kLiteralColors: return 2 * std::size_t{CountOf(control)};
        case kLiteralIndices: return CountOf(control);
        case kColorRun: return 2;
        default: return 1;  // kPaletteRun
    }
}

// Data that cannot be a C10 picture at all (too short, absurd size).
class PictureFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace codec
