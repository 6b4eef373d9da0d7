// Unit text and quantity text from any bytes: the parser in both modes, the number check and
// the readers never crash, and a text found numeric splits and writes back as a numeric text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "Gl1/Quantity.h"
#include "Gl1/TValue.h"
#include "UnitsDef/TUnitNF.h"

namespace {

qv::fuzz::SilentPresenter g_presenter;

void ParseUnits(std::string_view text) {
    try {
        const bool checked = qv::ParseUnitText(text, true);
        qv::TUnitNF nf;
        const bool parsed = qv::ParseUnitText(text, false, nf);
        if (checked != parsed) {
            std::abort();
        }
        if (parsed) {
            // The canonical text parses back into a form with the same text.
            const std::string canonical = nf.GetText();
            qv::TUnitNF again;
            if (!qv::ParseUnitText(canonical, false, again) || again.GetText() != canonical) {
                std::abort();
            }
        }
    } catch (const qv::ErrorException&) {
    } catch (const qv::UnitConvertError&) {
    }
}

void ReadQuantity(std::string_view text) {
    qv::ValuePtr value = qv::NewValue("fuzz");
    value->Text.assign(text);
    (void)value->IsDateTime();
    (void)value->IsBoolean();
    (void)value->IsInteger();
    (void)value->IsReal();
    long double dateTime = 0;
    qv::TextToDateTime(text, dateTime);
    qv::Quantity quantity;
    const bool numeric = value->IsNumeric();
    const bool split = qv::SplitQuantity(text, quantity);
    if (!numeric) {
        return;
    }
    if (!split) {
        std::abort();
    }
    value->SetQuantity(quantity.Units, quantity.Value, quantity.DevPlus, quantity.DevMinus);
    if (!value->IsNumeric()) {
        std::abort();
    }
    try {
        (void)value->ConvertUnits("M");
    } catch (const qv::ErrorException&) {
    } catch (const qv::UnitConvertError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    qv::fuzz::StartOnce(g_presenter);
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    ParseUnits(text);
    ReadQuantity(text);
    return 0;
}
