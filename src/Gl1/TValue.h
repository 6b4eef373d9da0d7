// The value record of the language: a kind byte and a text. Numbers with deviation and unit,
// dates, booleans, strings, texts and errors are plain values told apart by the shape of their
// text. Released values go back to a process-wide pool of at most 1024.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Value kinds; also the tag byte of the packed form.
enum : std::uint8_t {
    vkPlain = 0,       // everything the language computes with
    vkReserved1 = 1,   // only read from packed data; carried unchanged
    vkList = 2,        // sub-values in Items; only read from packed data
    vkReserved3 = 3,   // only read from packed data; carried unchanged
    vkFormula = 4,     // expression source, evaluated when popped by the engine
    vkCallMarker = 5,  // name of the built-in function whose arguments follow on the stack
};

class TValue;

/// Deleter that gives a value back to the pool with Release.
struct ValueReleaser {
    void operator()(TValue* value) const;
};
using ValuePtr = std::unique_ptr<TValue, ValueReleaser>;

class TValue {
public:
    std::uint8_t Kind = vkPlain;
    std::string Text;
    TValue* Next = nullptr;       ///< pool link; unused while the value is live
    std::vector<ValuePtr> Items;  ///< list values only

    /// A plain null value, from the pool when it holds one. The label names the creating code.
    static TValue* Create(const char* creatorLabel = nullptr);
    /// Back into the pool (or destroyed when the pool is full); the shared null value stays.
    void Release();

    void Clear();
    void Assign(const TValue& source);
    /// Assign that takes the text over instead of copying it; source's text is left empty.
    void TakeFrom(TValue& source);
    void SetCallMarker(std::string_view name);
    void SetError(std::string_view message);
    void SetBoolean(bool b);
    void SetQuantity(std::string_view units, long double value, long double devPlus,
                     long double devMinus);

    bool IsPlain() const { return Kind == vkPlain; }
    bool IsNull() const { return Kind == vkPlain && Text.empty(); }
    bool IsError() const;
    bool IsText() const;
    bool IsString() const;
    bool IsFormula() const { return Kind == vkFormula; }
    bool IsIdentifier() const;
    /// Mode 0 any number, 1 an integer without deviation and unit, 2 a real without them.
    bool CheckNumeric(int mode) const;
    bool IsNumeric() const;
    bool IsInteger() const;
    bool IsReal() const;
    bool IsDateTime() const;
    bool IsBoolean() const;

    /// Re-expresses a numeric value in targetUnits; false, value unchanged, when it is not numeric,
    /// the units are not compatible or the result is out of range. A malformed unit exponent
    /// raises UnitConvertError and a failing unit factor ErrorException, the value unchanged.
    bool ConvertUnits(std::string_view targetUnits);
    bool UnitsCompatible(std::string_view targetUnits) const;

    /// False when an item would exceed 65535 bytes or a list 65535 items; packed is then
    /// unspecified and must not be stored.
    [[nodiscard]] bool PackValue(std::string& packed) const;
    /// Reads the packed item at the 1-based position pos. False on malformed data (the value is
    /// then a plain null value); reading never leaves data.
    [[nodiscard]] bool UnpackValue(std::string_view data, std::size_t pos = 1);
};

/// A new value from the pool, released automatically.
ValuePtr NewValue(const char* creatorLabel = nullptr);
/// The shared null value; Release ignores it.
TValue* SharedNull();

/// Pool statistics and reset, for tests and benchmarks.
std::size_t PoolCount();
constexpr std::size_t kPoolLimit = 1024;
void ClearPool();

/// The boolean display style (0 "True"/"False" ...), process-wide, 0 at start-up.
std::uint8_t& BooleanStyle();

/// Reads a date-time; an unreadable text gives 0 (never fails).
void TextToDateTime(std::string_view text, long double& dateTime);
/// TextToDateTime that tells whether the text was read: false, with 0, when neither date order
/// reads it (IsDateTime accepts some such texts: year 10000, text after the seconds).
[[nodiscard]] bool ReadDateTime(std::string_view text, long double& dateTime);
/// b := true or false for a word of the TextToBoolean column; otherwise b keeps its value.
void TextToBoolean(std::string_view text, bool& b);

}  // namespace qv
