// The normal form of a unit and the unit-text parser.
//   product := factor { ("*" | "/") factor }
//   factor  := ( "(" product ")" | name ) [ "^" integer [ "/" integer ] ]
// Names are looked up in the catalogue; each row brings the items and factor of its own
// normal form, which exponents multiply and a "/" inverts. The finished form is sorted by
// name, items of the same name are merged, and dimensionless items are dropped.
#include "UnitsDef/TUnitNF.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <unordered_map>
#include <utility>

#include "Globals/Messages.h"
#include "Globals/Win1251.h"
#include "LexAnGl/TUnitCode.h"
#include "UnitsDef/UnitCatalogue.h"

namespace qv {

namespace {

constexpr std::int64_t kMaxExponentPart = 65535;  // Num and Den are 16-bit
constexpr std::string_view kNoneUnit = "None";
constexpr const char* kFactorFailure = "Can't calculate the unit dimension factor ";

void AppendNumber(std::string& s, unsigned value) {
    char digits[12];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    s.append(digits, result.ptr);
}

/// The value of an integer token; anything that is not a 32-bit integer raises.
std::int64_t IntegerValue(const std::string& text) {
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (result.ec != std::errc{} || result.ptr != end) {
        throw UnitConvertError("'" + text + "' is not a valid integer value");
    }
    return value;
}

/// A factor that is not a finite, non-zero number cannot convert anything.
void CheckFactor(long double factor) {
    if (!std::isfinite(factor) || factor == 0.0L) {
        ShowErrorAndRaise(kFactorFailure);
    }
}

class UnitTextParser {
public:
    UnitTextParser(UnitCatalogue& catalogue, bool checkOnly, TUnitNF& form)
        : m_catalogue(catalogue), m_checkOnly(checkOnly), m_form(form) {}

    TUnitCode Lexer;

    void Next() { Lexer.NextToken(); }
    bool Product(long double& factor, int depth);

private:
    bool Factor(bool afterSlash, long double& factor, int depth);
    bool Is(std::uint8_t tokenClass, char text) const {
        return Lexer.TokenClass == tokenClass && Lexer.TokenText.size() == 1 &&
               Lexer.TokenText[0] == text;
    }

    void InvertItems(std::size_t start) {
        for (std::size_t i = start; i < m_form.Items.size(); ++i) {
            m_form.Items[i].Positive = !m_form.Items[i].Positive;
        }
    }

    UnitCatalogue& m_catalogue;
    const bool m_checkOnly;
    TUnitNF& m_form;
};

bool UnitTextParser::Product(long double& factor, int depth) {
    bool ok = Factor(false, factor, depth);
    while (ok && (Is(tcOperator, '*') || Is(tcOperator, '/'))) {
        const bool afterSlash = Is(tcOperator, '/');
        Next();
        long double next = 0.0L;
        ok = Factor(afterSlash, next, depth);
        if (ok && !m_checkOnly) {
            factor *= next;
            CheckFactor(factor);
        }
    }
    return ok;
}

bool UnitTextParser::Factor(bool afterSlash, long double& factor, int depth) {
    auto& items = m_form.Items;
    const std::size_t start = items.size();
    factor = 0.0L;
    bool ok = false;

    if (Is(tcParenthesis, '(')) {
        if (depth >= kMaxUnitNesting) {
            return false;
        }
        Next();
        ok = Product(factor, depth + 1);
        if (!Is(tcParenthesis, ')')) {
            return false;
        }
    } else if (Lexer.TokenClass == tcName) {
        // An unknown name fails the factor, but its exponent is still read.
        TUnit* row = m_catalogue.FindUnitUpper(Lexer.TokenText);
        if (row != nullptr) {
            if (!row->NF && !m_catalogue.NormalizeUnit(*row, m_checkOnly)) {
                ShowError("Can't normalize unit " + row->Name);
                return false;
            }
            // Checking collects the items too, so that both modes reject the same exponents;
            // a row that is still without a form (only while the catalogue is built) adds none.
            if (row->NF) {
                items.insert(items.end(), row->NF->Items.begin(), row->NF->Items.end());
                factor = row->NF->Factor;
            }
            ok = true;
        }
    }

    // The exponent: "^" p, optionally "/" q. A "/" not followed by an integer ends it.
    Next();
    bool hasExponent = false;
    bool negative = false;
    std::int64_t power = 1;
    std::int64_t root = 1;
    if (Is(tcOperator, '^')) {
        hasExponent = true;
        Next();
        if (Lexer.TokenClass != tcInteger) {
            return false;
        }
        power = IntegerValue(Lexer.TokenText);
        negative = power < 0;
        power = std::llabs(power);
        Next();
        if (Is(tcOperator, '/')) {
            Next();
            if (Lexer.TokenClass == tcInteger) {
                root = IntegerValue(Lexer.TokenText);
                Next();
            }
        }
    }
    if (!ok) {
        return false;
    }

    if (hasExponent) {
        // Exponents of the factor's own items multiply; they are reduced only when merged.
        for (std::size_t i = start; i < items.size(); ++i) {
            const std::int64_t num = items[i].Num * power;
            const std::int64_t den = items[i].Den * root;
            if (num > kMaxExponentPart || den > kMaxExponentPart || den < 0) {
                return false;
            }
            items[i].Num = static_cast<std::uint16_t>(num);
            items[i].Den = static_cast<std::uint16_t>(den);
            if (negative) {
                items[i].Positive = !items[i].Positive;
            }
        }
    }
    if (m_checkOnly) {
        if (afterSlash) {
            InvertItems(start);
        }
        return true;
    }

    if (hasExponent) {
        if (root == 0) {
            ShowErrorAndRaise(kFactorFailure);
        }
        if (factor != 1.0L) {
            factor =
                std::pow(factor, static_cast<long double>(power) / static_cast<long double>(root));
        }
        if (negative) {
            factor = 1.0L / factor;
        }
        CheckFactor(factor);
    }

    // After "/" the factor divides: its factor and exponents are inverted.
    if (afterSlash) {
        factor = 1.0L / factor;
        InvertItems(start);
    }
    return true;
}

/// Merges items of the same name (adjacent after sorting) by adding their exponents, reduced to
/// lowest terms. False when a sum does not fit the 16-bit numerator and denominator.
bool MergeItems(std::vector<TUnitNFItem>& items) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        TUnitNFItem& target = items[i];
        if (target.Name.empty()) {
            continue;
        }
        for (std::size_t j = i + 1; j < items.size() && items[j].Name == target.Name; ++j) {
            TUnitNFItem& other = items[j];
            const std::int64_t signTarget = target.Positive ? 1 : -1;
            const std::int64_t signOther = other.Positive ? 1 : -1;
            std::int64_t num =
                signTarget * target.Num * other.Den + signOther * other.Num * target.Den;
            std::int64_t den = std::int64_t{target.Den} * other.Den;
            target.Positive = num >= 0;
            num = std::llabs(num);
            if (den == 0) {
                return false;
            }
            const std::int64_t divisor = std::gcd(num, den);
            num /= divisor;
            den /= divisor;
            if (num > kMaxExponentPart || den > kMaxExponentPart) {
                return false;
            }
            target.Num = static_cast<std::uint16_t>(num);
            target.Den = static_cast<std::uint16_t>(den);
            other.Name.clear();
        }
    }
    return true;
}

// Every operand of a calculation carries its unit text, and every operation that reads the
// operand parses the text again, so the same few texts are parsed over and over. Successful
// parses against the process-wide catalogue are kept by their exact text, for as long as the
// catalogue keeps its revision. Failures are not kept: they may show a message or raise, and
// must do so every time.
class ParsedUnitTexts {
public:
    /// True, with nf set unless checkOnly, when the text parsed before in that mode.
    bool Find(const UnitCatalogue& catalogue, std::string_view text, bool checkOnly, TUnitNF& nf) {
        if (!IsCurrent(catalogue)) {
            return false;
        }
        const auto found = m_entries.find(text);
        if (found == m_entries.end()) {
            return false;
        }
        const Entry& entry = found->second;
        if (checkOnly) {
            return entry.Checked;
        }
        if (entry.Parsed) {
            nf = entry.Form;
        }
        return entry.Parsed;
    }

    /// The kept entry of a text parsed before with its form built, or nullptr.
    auto* FindForm(const UnitCatalogue& catalogue, std::string_view text) {
        if (!IsCurrent(catalogue)) {
            return static_cast<Entry*>(nullptr);
        }
        const auto found = m_entries.find(text);
        return found != m_entries.end() && found->second.Parsed ? &found->second : nullptr;
    }

    /// Keeps the result of a successful parse (the form only when it was built).
    void Keep(const UnitCatalogue& catalogue, std::string_view text, bool checkOnly,
              const TUnitNF& nf) {
        if (text.size() > kLongestText) {
            return;
        }
        if (!IsCurrent(catalogue) || m_entries.size() >= kMostTexts) {
            m_entries.clear();
            m_catalogue = &catalogue;
            m_revision = catalogue.Revision();
        }
        Entry& entry = m_entries.try_emplace(std::string(text)).first->second;
        if (checkOnly) {
            entry.Checked = true;
        } else {
            entry.Checked = true;
            entry.Parsed = true;
            entry.Form = nf;
        }
    }

private:
    // Texts typed by hand are short and few; anything else is simply parsed every time.
    static constexpr std::size_t kLongestText = 128;
    static constexpr std::size_t kMostTexts = 4096;

    struct Entry {
        bool Checked = false;  // parses in the check-only mode
        bool Parsed = false;   // Form holds its normal form
        TUnitNF Form;
        std::string Canonical;  // Form.GetText(), once asked for; empty before
    };
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };

    bool IsCurrent(const UnitCatalogue& catalogue) const {
        return m_catalogue == &catalogue && m_revision == catalogue.Revision();
    }

    std::unordered_map<std::string, Entry, TextHash, std::equal_to<>> m_entries;
    const UnitCatalogue* m_catalogue = nullptr;
    std::uint64_t m_revision = 0;
};

inline ParsedUnitTexts& ParsedTexts() {
    static ParsedUnitTexts texts;
    return texts;
}

}  // namespace

void TUnitNF::Assign(const TUnitNF& source) {
    Factor = source.Factor;
    Items.insert(Items.end(), source.Items.begin(), source.Items.end());
}

int TUnitNF::AddItem(const TUnitNFItem& item) {
    Items.push_back(item);
    return Count() - 1;
}

void TUnitNF::DeleteItem(int index) {
    Items.erase(Items.begin() + static_cast<std::ptrdiff_t>(ToIndex(index)));
}

void TUnitNF::Sort() {
    // Selection sort: the first smallest name of the rest goes to position i.
    for (std::size_t i = 0; i < Items.size(); ++i) {
        std::size_t smallest = i;
        for (std::size_t j = i + 1; j < Items.size(); ++j) {
            if (Items[j].Name < Items[smallest].Name) {
                smallest = j;
            }
        }
        if (smallest != i) {
            std::swap(Items[i], Items[smallest]);
        }
    }
}

void TUnitNF::GetText(std::string& s) const {
    s.clear();
    for (const TUnitNFItem& item : Items) {
        if (!s.empty()) {
            s += '*';
        }
        s += '(';
        s += item.Name;
        if (item.Num != 1 || item.Den != 1 || !item.Positive) {
            s += '^';
            if (!item.Positive) {
                s += '-';
            }
            AppendNumber(s, item.Num);
        }
        if (item.Den != 1) {
            s += '/';
            AppendNumber(s, item.Den);
        }
        s += ')';
    }
}

std::string TUnitNF::GetText() const {
    std::string s;
    GetText(s);
    return s;
}

bool ParseUnitText(UnitCatalogue& catalogue, std::string_view text, bool checkOnly, TUnitNF& nf) {
    if (text.empty()) {
        if (!checkOnly) {
            nf = TUnitNF();
        }
        return true;
    }
    TUnitNF form;
    UnitTextParser parser(catalogue, checkOnly, form);
    parser.Lexer.Source.assign(text);
    UpperCaseInPlace(parser.Lexer.Source);
    parser.Next();
    long double factor = 1.0L;
    if (!parser.Product(factor, 0)) {
        return false;
    }
    form.Sort();
    if (!MergeItems(form.Items)) {
        return false;
    }
    if (checkOnly) {
        return true;
    }
    form.Factor = factor;
    std::erase_if(form.Items, [](const TUnitNFItem& item) {
        return item.Name.empty() || item.Name == kNoneUnit;
    });
    std::erase_if(form.Items, [](const TUnitNFItem& item) { return item.Num == 0; });
    nf = std::move(form);
    return true;
}

bool ParseUnitText(std::string_view text, bool checkOnly, TUnitNF& nf) {
    UnitCatalogue& catalogue = Catalogue();
    if (text.empty()) {
        return ParseUnitText(catalogue, text, checkOnly, nf);
    }
    ParsedUnitTexts& parsed = ParsedTexts();
    if (parsed.Find(catalogue, text, checkOnly, nf)) {
        return true;
    }
    if (!ParseUnitText(catalogue, text, checkOnly, nf)) {
        return false;
    }
    parsed.Keep(catalogue, text, checkOnly, nf);
    return true;
}

bool ParseUnitFactor(std::string_view text, long double& factor, std::string& canonical) {
    if (auto* entry = ParsedTexts().FindForm(Catalogue(), text)) {
        factor = entry->Form.Factor;
        if (entry->Canonical.empty()) {
            entry->Form.GetText(entry->Canonical);
        }
        canonical = entry->Canonical;
        return true;
    }
    TUnitNF form;
    if (!ParseUnitText(text, false, form)) {
        return false;
    }
    factor = form.Factor;
    form.GetText(canonical);
    return true;
}

bool ParseUnitText(std::string_view text, bool checkOnly) {
    TUnitNF form;
    return ParseUnitText(text, checkOnly, form);
}

}  // namespace qv
