// Differential check of the number text fast paths: the input bytes are read as a real text by
// ReadReal and by the exact reader, and their first ten bytes are written as an x87 extended
// value by WriteReal and by the exact writer. Any difference in acceptance, bits or text aborts.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "Globals/NumberText.h"

namespace {

bool SameBits(long double a, long double b) {
    return std::memcmp(&a, &b, 10) == 0;
}

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
    std::abort();
}

void CheckRead(std::string_view text) {
    long double fast = 7.0L;
    long double exact = 7.0L;
    const bool fastReads = qv::ReadReal(text, fast);
    const bool exactReads = qv::ReadRealExact(text, exact);
    if (fastReads != exactReads || !SameBits(fast, exact)) {
        Fail("readers differ on", std::string(text));
    }
}

void CheckWrite(long double value) {
    const std::string fast = qv::WriteReal(value);
    const std::string exact = qv::WriteRealExact(value);
    if (fast != exact) {
        Fail("writers differ", fast + " vs " + exact);
    }
    if (qv::IsFiniteReal(value)) {
        CheckRead(fast);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckRead(std::string_view(reinterpret_cast<const char*>(data), size));
    if (size >= 10) {
        unsigned char bytes[sizeof(long double)] = {};
        std::memcpy(bytes, data, 10);
        // Arithmetic only makes canonical encodings: the integer bit of the mantissa is set
        // exactly when the exponent is not zero.
        const bool normal = (bytes[9] & 0x7F) != 0 || bytes[8] != 0;
        bytes[7] = static_cast<unsigned char>(normal ? bytes[7] | 0x80 : bytes[7] & 0x7F);
        long double value = 0.0L;
        std::memcpy(&value, bytes, sizeof value);
        CheckWrite(value);
        // The same bits moved near 1 show the usual range of calculator results.
        const int biased = 16383 - 64 + (bytes[8] & 0x7F);
        bytes[9] = static_cast<unsigned char>((bytes[9] & 0x80) | (biased >> 8));
        bytes[8] = static_cast<unsigned char>(biased & 0xFF);
        bytes[7] = static_cast<unsigned char>(bytes[7] | 0x80);
        std::memcpy(&value, bytes, sizeof value);
        CheckWrite(value);
    }
    return 0;
}
