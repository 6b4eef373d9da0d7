// Calculation files from any bytes: reading stays inside the data, and whatever reads
// completely writes back to a file that reads to the same calculation.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "Gl1/TValue.h"
#include "ccmain/CalcFile.h"

namespace {

qv::fuzz::SilentPresenter g_presenter;

bool SameValue(const qv::TValue& a, const qv::TValue& b) {
    if (a.Kind != b.Kind || a.Items.size() != b.Items.size()) {
        return false;
    }
    if (a.Kind != qv::vkList) {
        return a.Text == b.Text;
    }
    for (std::size_t i = 0; i < a.Items.size(); ++i) {
        if (!SameValue(*a.Items[i], *b.Items[i])) {
            return false;
        }
    }
    return true;
}

bool SameContent(const qv::CalculationContent& a, const qv::CalculationContent& b) {
    if (a.ExprText != b.ExprText || !SameValue(*a.ResultValue, *b.ResultValue) ||
        a.Variables.size() != b.Variables.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.Variables.size(); ++i) {
        const qv::TVariable& x = *a.Variables[i];
        const qv::TVariable& y = *b.Variables[i];
        if (x.Name != y.Name || x.Formula != y.Formula || !SameValue(*x.Value, *y.Value)) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    qv::fuzz::StartOnce(g_presenter);
    const std::string_view data(reinterpret_cast<const char*>(bytes), size);

    qv::CalculationContent content;
    if (!qv::ParseCalculation(data, content)) {
        return 0;
    }
    // Every value read came from an item of at most 65535 bytes, so it packs again.
    std::string text;
    if (!qv::FormatCalculation(content, text)) {
        std::abort();
    }
    qv::CalculationContent again;
    if (!qv::ParseCalculation(text, again) || !SameContent(content, again)) {
        std::abort();
    }
    std::string textAgain;
    if (!qv::FormatCalculation(again, textAgain) || textAgain != text) {
        std::abort();
    }
    return 0;
}
