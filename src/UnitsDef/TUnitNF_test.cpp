/*
 * Tests ParseUnitText, ParseUnitFactor and TUnitNF against the process-wide catalogue, which the
 * fixture's SetUp builds the first time it is found empty. For valid texts they check the
 * canonical text and the factor; they also check rejections that show no message, integer
 * conversion errors, factors that cannot be raised, the nesting limit, repeated parses and parses
 * after the catalogue changes. Each fixture test records shown messages through its own presenter.
 * Tests that empty the catalogue rebuild it in a destructor, so later tests find the standard rows
 * again.
 */
#include "UnitsDef/TUnitNF.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Globals/Messages.h"
#include "UnitsDef/UnitCatalogue.h"

namespace qv {
namespace {

/// The canonical text and factor of a parse, or "(fails)".
std::string Parsed(const std::string& text, long double* factor = nullptr) {
    TUnitNF nf;
    // A full parse, so the factor is computed. Any failure becomes the marker "(fails)", which the
    // rows below compare against.
    if (!ParseUnitText(text, false, nf)) {
        return "(fails)";
    }
    if (factor != nullptr) {
        *factor = nf.Factor;
    }
    return nf.GetText();
}

// The tolerance is relative, 1e-17 of the expected value. For 1000/3600 (about 0.2778) that allows
// about 2.8e-18, so only rounding in the last bits of a long double passes.
void ExpectFactor(long double actual, long double expected) {
    EXPECT_LE(std::fabs(actual - expected), std::fabs(expected) * 1e-17L)
        << static_cast<double>(actual) << " is not " << static_cast<double>(expected);
}

class UnitTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The catalogue is process-wide and outlives each test, so it is built only when a test
        // has left it empty.
        if (Catalogue().Units.empty()) {
            Catalogue().BuildUnitCatalogue();
        }
    }
    RecordingMessagePresenter m_messages;
    // Declared after m_messages, so it is constructed after the recorder it installs and destroyed
    // before it.
    ScopedMessagePresenter m_guard{m_messages};
};

TEST_F(UnitTextTest, ParsesIntoSortedMergedFormsWithTheirFactors) {
    // Worked rows: "km/h" is kilometer (meter, factor 1000) times hour to the -1 (second, factor
    // 3600), giving 1000/3600. "m/km" merges meter^1 and meter^-1 into nothing, leaving factor
    // 1/1000. "g/(cm^3)" is 0.001 / 0.01^3 = 1000.
    const struct {
        const char* text;
        const char* form;
        long double factor;
    } rows[] = {
        {"km", "(meter)", 1000.0L},
        {"cm^2", "(meter^2)", 0.0001L},
        {"km/h", "(meter)*(second^-1)", 1000.0L / 3600.0L},
        {"m/km", "", 0.001L},
        {"km^-1", "(meter^-1)", 0.001L},
        {"s^-1", "(second^-1)", 1.0L},
        {"m*m^-1", "", 1.0L},
        {"m/m", "", 1.0L},
        {"m^1/2*m^1/2", "(meter)", 1.0L},
        {"m^1/2*m^1/3", "(meter^5/6)", 1.0L},
        {"m^-1/2", "(meter^-1/2)", 1.0L},
        {"(m^2)^1/2", "(meter^2/2)", 1.0L},  // one item's exponents are not reduced
        {"m^0", "", 1.0L},
        {"mol", "", 1.0L},
        {"rad*m", "(meter)", 1.0L},
        {"M", "(meter)", 1.0L},
        {"meter", "(meter)", 1.0L},
        {"METER", "(meter)", 1.0L},
        {"KG*M/S^2", "(kilogram)*(meter)*(second^-2)", 1.0L},
        {"(kilogram)*(meter)*(second^-2)", "(kilogram)*(meter)*(second^-2)", 1.0L},
        {"g/(cm^3)", "(kilogram)*(meter^-3)", 1000.0L},
        {"  km  /  h  ", "(meter)*(second^-1)", 1000.0L / 3600.0L},
        {"", "", 1.0L},
        // Text after a complete product is not examined.
        {"m s", "(meter)", 1.0L},
        {"m)", "(meter)", 1.0L},
        {"m^2/s", "(meter^2)", 1.0L},
        {"m#", "(meter)", 1.0L},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        long double factor = 0.0L;
        EXPECT_EQ(Parsed(row.text, &factor), row.form);
        ExpectFactor(factor, row.factor);
        // A check-only parse must accept every text that a full parse accepts.
        EXPECT_TRUE(ParseUnitText(row.text, true));
    }
    EXPECT_TRUE(m_messages.Shown.empty());
}

TEST_F(UnitTextTest, RejectsUnknownNamesAndBrokenSyntaxWithoutAMessage) {
    for (const char* text :
         {"xyz", "(m", "m^", "m^x", "   ", "m*", "m/", "*m", "()", "m*xyz^2", "(xyz)^2", "J"}) {
        SCOPED_TRACE(text);
        TUnitNF nf;
        // The form is filled before the parse so that the test can see that a failure leaves it
        // untouched.
        nf.Items.push_back({"meter", true, 1, 1});
        nf.Factor = 5.0L;
        EXPECT_FALSE(ParseUnitText(text, false, nf));
        EXPECT_FALSE(ParseUnitText(text, true, nf));
        // A failed parse leaves the form it was given as it was.
        EXPECT_EQ(nf.GetText(), "(meter)");
        EXPECT_EQ(nf.Factor, 5.0L);
    }
    EXPECT_TRUE(m_messages.Shown.empty());
}

// In check-only mode the given form keeps its items and its factor, even on success.
TEST_F(UnitTextTest, CheckOnlyBuildsNothing) {
    TUnitNF nf;
    nf.Items.push_back({"kelvin", false, 3, 1});
    EXPECT_TRUE(ParseUnitText("km/h", true, nf));
    EXPECT_EQ(nf.GetText(), "(kelvin^-3)");
    EXPECT_EQ(nf.Factor, 1.0L);
}

TEST_F(UnitTextTest, RejectsExponentsThatDoNotFitSixteenBits) {
    // Merged exponents are summed and reduced: 300+300 = 600 fits, and 1/256+1/256 = 2/256 becomes
    // 1/128. 40000+40000 = 80000 and the denominator 90300 of 601/90300 exceed 65535, so those
    // texts fail.
    const struct {
        const char* text;
        const char* form;
    } rows[] = {
        {"m^65535", "(meter^65535)"},
        {"m^300*m^300", "(meter^600)"},
        {"m^1/65535", "(meter^1/65535)"},
        {"m^65536", "(fails)"},
        {"m^-65536", "(fails)"},
        {"m^1/65536", "(fails)"},
        {"(m^300)^300", "(fails)"},
        {"m^40000*m^40000", "(fails)"},
        {"m^1/300*m^1/301", "(fails)"},  // 601/90300 has no smaller terms
        {"m^1/256*m^1/256", "(meter^1/128)"},
        {"m^2/-3", "(fails)"},
        {"m^-2147483648", "(fails)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(Parsed(row.text), row.form);
        // Checking alone rejects the same texts, so a checked text always converts.
        EXPECT_EQ(ParseUnitText(row.text, true), std::string(row.form) != "(fails)");
    }
    EXPECT_TRUE(m_messages.Shown.empty());
}

TEST_F(UnitTextTest, MalformedExponentRaisesAConversionError) {
    for (const char* text : {"m^-", "m^2/-", "m^2147483648", "(xyz)^-"}) {
        SCOPED_TRACE(text);
        // Both modes raise, so the exponent is converted before the mode makes any difference.
        for (const bool checkOnly : {false, true}) {
            TUnitNF nf;
            try {
                (void)ParseUnitText(text, checkOnly, nf);
                ADD_FAILURE() << "no exception";
            } catch (const UnitConvertError& error) {
                EXPECT_NE(std::string(error.what()).find("' is not a valid integer value"),
                          std::string::npos);
            }
        }
    }
    try {
        (void)ParseUnitText("m^-", false);
        ADD_FAILURE() << "no exception";
    } catch (const UnitConvertError& error) {
        // The message quotes exactly the text that failed to convert, here the lone "-".
        EXPECT_STREQ(error.what(), "'-' is not a valid integer value");
    }
}

TEST_F(UnitTextTest, FactorThatCannotBeRaisedIsShownAndEndsTheOperation) {
    // Each of these passes the syntax check but gives a factor that cannot be computed: a zero
    // exponent denominator, or a huge power such as 1000^5000.
    for (const char* text :
         {"m^2/0", "km^0/0", "km^5000", "ns^600", "km^-5000", "km^1000*km^1000", "m/(ns^600)"}) {
        SCOPED_TRACE(text);
        m_messages.Shown.clear();
        TUnitNF nf;
        EXPECT_THROW((void)ParseUnitText(text, false, nf), ErrorException);
        // Exactly one message is shown per failing parse, and the exception follows it.
        ASSERT_EQ(m_messages.Shown.size(), 1u);
        EXPECT_EQ(m_messages.Shown[0].LabelText,
                  ErrorContent("Can't calculate the unit dimension factor ").LabelText);
        // The form given to the parse is still empty after the exception.
        EXPECT_TRUE(nf.Items.empty());
    }
    // Only a full parse computes factors.
    m_messages.Shown.clear();
    // A check-only parse computes no factor, so a zero denominator is accepted there and no
    // message is shown.
    EXPECT_TRUE(ParseUnitText("m^2/0", true));
    EXPECT_TRUE(m_messages.Shown.empty());
}

TEST_F(UnitTextTest, DeepParenthesesFailCleanly) {
    const auto nested = [](std::size_t depth) {
        return std::string(depth, '(') + "m" + std::string(depth, ')');
    };
    // Exactly kMaxUnitNesting levels are accepted and one more level fails. 100000 unmatched or
    // matched parentheses also just return false.
    EXPECT_EQ(Parsed(nested(kMaxUnitNesting)), "(meter)");
    EXPECT_EQ(Parsed(nested(kMaxUnitNesting + 1)), "(fails)");
    EXPECT_EQ(Parsed(std::string(100000, '(')), "(fails)");
    EXPECT_FALSE(ParseUnitText(nested(100000), true));
}

TEST_F(UnitTextTest, TheSameTextParsesTheSameEveryTimeAndFailuresRepeatInFull) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        long double factor = 0.0L;
        EXPECT_EQ(Parsed("km/h", &factor), "(meter)*(second^-1)");
        ExpectFactor(factor, 1000.0L / 3600.0L);
        EXPECT_TRUE(ParseUnitText("KM/H", true));
        EXPECT_EQ(Parsed("xyz"), "(fails)");
        // A text that checks but whose factor cannot be computed raises on every full parse.
        EXPECT_TRUE(ParseUnitText("km^5000", true));
        m_messages.Shown.clear();
        // The message appears again in every round, so a failure is not remembered and skipped
        // later.
        EXPECT_THROW((void)ParseUnitText("km^5000", false), ErrorException);
        EXPECT_EQ(m_messages.Shown.size(), 1u);
        TUnitNF nf;
        EXPECT_THROW((void)ParseUnitText("m^-", true, nf), UnitConvertError);
    }
}

TEST_F(UnitTextTest, ParsesAgainstTheCatalogueAsItIsNow) {
    // The process-wide catalogue is put back whatever happens below.
    struct Rebuild {
        // Runs on every exit from the test, including a failed assertion, and restores the
        // standard rows.
        ~Rebuild() { Catalogue().BuildUnitCatalogue(); }
    } rebuild;
    long double factor = 0.0L;
    EXPECT_EQ(Parsed("km", &factor), "(meter)");
    EXPECT_EQ(factor, 1000.0L);

    // Once the catalogue is cleared, no name resolves.
    Catalogue().Clear();
    EXPECT_EQ(Parsed("km"), "(fails)");
    Catalogue().AddUnit("metre", "m", "Distance", true, 1.0L, "");
    // The non-basic kilometre takes the form of its category's basic row metre, with factor 1 ×
    // 500.
    Catalogue().AddUnit("kilometre", "km", "Distance", false, 500.0L, "");
    EXPECT_EQ(Parsed("km", &factor), "(metre)");
    EXPECT_EQ(factor, 500.0L);

    Catalogue().BuildUnitCatalogue();
    EXPECT_EQ(Parsed("km", &factor), "(meter)");
    EXPECT_EQ(factor, 1000.0L);
}

// ParseUnitFactor answers from the kept forms; it must give what a full parse gives, the first
// time and later, and follow the catalogue when that changes.
TEST_F(UnitTextTest, FactorAndTextAgreeWithTheFullParse) {
    struct Rebuild {
        ~Rebuild() { Catalogue().BuildUnitCatalogue(); }
    } rebuild;
    // ParseUnitFactor is called before Parsed, so the first round may meet a text that nothing has
    // kept yet.
    auto expectAgreement = [](const std::string& text) {
        SCOPED_TRACE(text);
        // Asked first, so that the first round may find nothing kept yet.
        long double factor = -1.0L;
        // A sentinel value, so that a true result with an unchanged string would show up.
        std::string canonical = "stale";
        const bool parsed = ParseUnitFactor(text, factor, canonical);
        long double expectedFactor = 0.0L;
        const std::string expected = Parsed(text, &expectedFactor);
        EXPECT_EQ(parsed, expected != "(fails)");
        if (parsed) {
            EXPECT_EQ(canonical, expected);
            EXPECT_EQ(factor, expectedFactor);
        }
    };
    // These mix texts that parse with texts that fail ("xyz", "km*"), and different spellings
    // ("M", "KWTH") that resolve case-insensitively.
    const char* const texts[] = {"km/h", "M", "m^2*s^-1", "none", "", "xyz", "km*", "KWTH"};
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (const char* text : texts) {
            expectAgreement(text);
        }
        long double factor = 0.0L;
        std::string canonical;
        // A factor overflow raises through ParseUnitFactor in both rounds; it is not answered from
        // a kept result.
        EXPECT_THROW((void)ParseUnitFactor("km^5000", factor, canonical), ErrorException);
    }
    Catalogue().Clear();
    Catalogue().AddUnit("metre", "m", "Distance", true, 1.0L, "");
    Catalogue().AddUnit("kilometre", "km", "Distance", false, 500.0L, "");
    // After the catalogue changes, the answer must come from the new rows, not from a form kept
    // earlier.
    expectAgreement("km");
    long double factor = 0.0L;
    std::string canonical;
    ASSERT_TRUE(ParseUnitFactor("km", factor, canonical));
    EXPECT_EQ(canonical, "(metre)");
    EXPECT_EQ(factor, 500.0L);
}

// Every catalogue row's form, written out as text, must parse back into the same text.
TEST_F(UnitTextTest, GetTextOfEveryRowParsesBackIntoTheSameForm) {
    for (const auto& unit : Catalogue().Units) {
        SCOPED_TRACE(unit->Name);
        ASSERT_TRUE(unit->NF);
        const std::string text = unit->NF->GetText();
        long double factor = 0.0L;
        // The parser drops the None item that only the None row's own form keeps.
        EXPECT_EQ(Parsed(text, &factor), unit->Name == "None" ? "" : text);
        // The canonical text names only rows whose own forms have factor 1, so the reparsed text
        // has factor 1 whatever the row's own factor was.
        EXPECT_EQ(factor, 1.0L);
    }
}

TEST(TUnitNF, SortsByNameInByteOrderWithAPrefixFirst) {
    TUnitNF nf;
    // Comparison is by unsigned byte: "A" (0x41) < "_" < "a" < "ab" < "b", and the byte 0xC0 sorts
    // last. A proper prefix such as "a" comes before "ab".
    for (const char* name : {"b", "\xC0", "ab", "a", "A", "_"}) {
        nf.AddItem({name, true, 1, 1});
    }
    nf.Sort();
    EXPECT_EQ(nf.GetText(), "(A)*(_)*(a)*(ab)*(b)*(\xC0)");
}

// Positive false writes a minus sign. A denominator of 1 is omitted, and the exponent is omitted
// entirely when it is 1/1.
TEST(TUnitNF, WritesExponentsOnlyWhereTheyAreNotOne) {
    TUnitNF nf;
    nf.AddItem({"a", true, 1, 1});
    nf.AddItem({"b", false, 1, 1});
    nf.AddItem({"c", true, 1, 2});
    nf.AddItem({"d", false, 3, 2});
    nf.AddItem({"e", true, 12, 1});
    EXPECT_EQ(nf.GetText(), "(a)*(b^-1)*(c^1/2)*(d^-3/2)*(e^12)");
    // An empty form writes as the empty string, with no parentheses.
    EXPECT_EQ(TUnitNF().GetText(), "");
}

TEST(TUnitNF, AssignTakesTheFactorAndAppendsTheItems) {
    TUnitNF source;
    source.Factor = 0.5L;
    source.AddItem({"meter", true, 2, 1});
    TUnitNF nf;
    nf.AddItem({"amper", false, 1, 1});
    // Assign replaces the factor but appends after the item already present, so amper^-1 stays
    // first.
    nf.Assign(source);
    EXPECT_EQ(nf.Factor, 0.5L);
    EXPECT_EQ(nf.GetText(), "(amper^-1)*(meter^2)");

    // ItemPtr returns a reference into Items, so the change shows through GetItem.
    nf.ItemPtr(1).Num = 3;
    TUnitNFItem item;
    nf.GetItem(1, item);
    EXPECT_EQ(item.Num, 3);
    nf.SetItem(0, {"kelvin", true, 1, 1});
    nf.DeleteItem(1);
    EXPECT_EQ(nf.GetText(), "(kelvin)");
    EXPECT_EQ(nf.Count(), 1);
}

}  // namespace
}  // namespace qv
