// The functions that pop their own arguments, from the last to the first: ROUND, IFF, SUBSTR,
// RPOWER and the aggregates. Each stops at the call marker and leaves it for the dispatcher.
#include <algorithm>
#include <cmath>

#include "Globals/NumberText.h"
#include "Processor/FunctionSupport.h"
#include "Processor/Handlers.h"
#include "Processor/TProcessor.h"

namespace qv {

namespace {

constexpr std::string_view kFirstBoolean = "First parameter should be boolean";
constexpr std::string_view kLengthNumeric = "Length should be numeric";
constexpr std::string_view kLengthInteger = "Length should be integer without units";
constexpr std::string_view kIndexNumeric = "Index should be numeric";
constexpr std::string_view kIndexInteger = "Index should be integer without units";
constexpr std::string_view kFirstString = "First parameter should be a string";
constexpr std::string_view kArgumentsNumeric = "Arguments should be numeric";

// The next argument of the call, or nothing when the stack is empty or the call marker is on
// top (the marker stays on the stack).
ValuePtr PopArgument(TProcessor& processor) {
    if (processor.Stack.empty() || processor.Stack.back()->Kind == vkCallMarker) {
        return nullptr;
    }
    return processor.Pop();
}

// Pops the last count arguments into arguments[0..count), first argument first. Fails with the
// "isn't defined" message of the first one missing, counting from the last.
bool PopArguments(TProcessor& processor, ValuePtr* arguments, int count, std::string& message) {
    static constexpr std::string_view kUndefined[] = {
        kFirstParameterUndefined, kSecondParameterUndefined, kThirdParameterUndefined};
    for (int i = count - 1; i >= 0; --i) {
        arguments[i] = PopArgument(processor);
        if (!arguments[i]) {
            message = kUndefined[i];
            return false;
        }
    }
    return true;
}

// Reads a whole number without unit or deviation, clamped to a range every string position
// fits in. Which: 0 not a number, 1 not whole or with unit or deviation, 2 read.
int ReadWholeNumber(const TValue& value, long long& n) {
    long double x = 0.0L;
    bool hasDeviation = false;
    bool hasUnit = false;
    if (!ReadBareNumber(value, x, hasDeviation, hasUnit)) {
        return 0;
    }
    if (hasDeviation || hasUnit || !IsWhole(x)) {
        return 1;
    }
    constexpr long double kLimit = 1.0e18L;
    n = static_cast<long long>(std::clamp(x, -kLimit, kLimit));
    return 2;
}

bool Substring(TProcessor& processor, TValue& result, std::string& message) {
    ValuePtr last = PopArgument(processor);
    if (!last) {
        message = kThirdParameterUndefined;
        return false;
    }
    ValuePtr middle = PopArgument(processor);
    if (!middle) {
        message = kSecondParameterUndefined;
        return false;
    }
    ValuePtr text;
    ValuePtr index;
    ValuePtr length;
    if (processor.Stack.empty()) {
        message = kFirstParameterUndefined;
        return false;
    }
    if (processor.Stack.back()->Kind == vkCallMarker) {
        // Two arguments: the text and the index.
        text = std::move(middle);
        index = std::move(last);
    } else {
        text = processor.Pop();
        index = std::move(middle);
        length = std::move(last);
    }
    long long count = -1;
    if (length) {
        switch (ReadWholeNumber(*length, count)) {
            case 0:
                message = kLengthNumeric;
                return false;
            case 1:
                message = kLengthInteger;
                return false;
            default:
                break;
        }
    }
    long long start = 0;
    switch (ReadWholeNumber(*index, start)) {
        case 0:
            message = kIndexNumeric;
            return false;
        case 1:
            message = kIndexInteger;
            return false;
        default:
            break;
    }
    if (!text->IsPlain()) {
        message = kFirstString;
        return false;
    }
    const std::string& source = text->Text;
    const auto size = static_cast<long long>(source.size());
    if (count < 0) {
        count = size - start + 1;
    }
    start = std::max(start, 1LL);
    result.Clear();
    if (start <= size && count > 0) {
        result.Text = source.substr(static_cast<std::size_t>(start - 1),
                                    static_cast<std::size_t>(std::min(count, size)));
    }
    return true;
}

bool Conditional(TProcessor& processor, TValue& result, std::string& message) {
    ValuePtr arguments[3];
    if (!PopArguments(processor, arguments, 3, message)) {
        return false;
    }
    if (!arguments[0]->IsBoolean()) {
        message = kFirstBoolean;
        return false;
    }
    bool condition = false;
    TextToBoolean(arguments[0]->Text, condition);
    result.TakeFrom(condition ? *arguments[1] : *arguments[2]);
    return true;
}

bool Round(TProcessor& processor, TValue& result, std::string& message) {
    ValuePtr last = PopArgument(processor);
    if (!last) {
        message = kFirstParameterUndefined;
        return false;
    }
    ValuePtr first = PopArgument(processor);
    if (!first) {
        return RoundFunction(*last, nullptr, result, message);
    }
    return RoundFunction(*first, last.get(), result, message);
}

bool RationalPower(TProcessor& processor, TValue& result, std::string& message) {
    ValuePtr arguments[3];
    if (!PopArguments(processor, arguments, 3, message)) {
        return false;
    }
    return RationalPowerFunction(*arguments[0], *arguments[1], *arguments[2], result, message);
}

// SUM, MEAN, MAX, MIN and COUNT over the arguments, taken from the last to the first. SUM and
// MEAN add with "+", so the last argument's unit rules; MAX and MIN replace the running value
// only by a strictly greater or smaller one, so among equals the later argument is kept.
bool Aggregate(TProcessor& processor, std::uint8_t code, TValue& result, std::string& message) {
    ValuePtr accumulator;
    std::size_t count = 0;
    for (;;) {
        if (processor.Stack.empty()) {
            message = kStackEmpty;
            return false;
        }
        if (processor.Stack.back()->Kind == vkCallMarker) {
            break;
        }
        ValuePtr entry = processor.Pop();
        if (!entry) {
            message = kStackEmpty;
            return false;
        }
        ++count;
        if ((code == fnMax || code == fnMin) && !accumulator) {
            accumulator = std::move(entry);
            continue;
        }
        if (!entry->IsPlain() || !entry->IsNumeric()) {
            if (code == fnCount) {
                continue;
            }
            message = kArgumentsNumeric;
            return false;
        }
        switch (code) {
            case fnSum:
            case fnMean:
                if (!accumulator) {
                    accumulator = std::move(entry);
                } else {
                    ValuePtr sum = NewValue("Multyparam.Aggregate");
                    if (!Arithmetic(opAdd, *accumulator, *entry, *sum, message)) {
                        return false;
                    }
                    accumulator = std::move(sum);
                }
                break;
            case fnMax:
            case fnMin: {
                ValuePtr answer = NewValue("Multyparam.Aggregate");
                if (!Compare(code == fnMax ? opLess : opGreater, *accumulator, *entry, *answer,
                             message)) {
                    return false;
                }
                bool replace = false;
                TextToBoolean(answer->Text, replace);
                if (replace) {
                    accumulator = std::move(entry);
                }
                break;
            }
            default:
                break;
        }
    }
    result.Clear();
    if (code == fnCount) {
        result.SetQuantity("", static_cast<long double>(count), 0.0L, 0.0L);
        return true;
    }
    if (!accumulator) {
        // No argument at all: the null value.
        return true;
    }
    if (code != fnMean) {
        result.TakeFrom(*accumulator);
        return true;
    }
    Quantity sum;
    if (!ReadQuantity(*accumulator, sum, message)) {
        message = kArgumentsNumeric;
        return false;
    }
    const auto n = static_cast<long double>(count);
    return WriteQuantity(result, sum.Units, sum.Value / n, sum.DevPlus / n, sum.DevMinus / n,
                         message);
}

bool RunFunction(TProcessor& processor, std::uint8_t code, TValue& result, std::string& message) {
    switch (code) {
        case fnNone:
            return true;
        case fnRound:
            return Round(processor, result, message);
        case fnIff:
            return Conditional(processor, result, message);
        case fnSubstr:
            return Substring(processor, result, message);
        case fnSum:
        case fnMean:
        case fnMax:
        case fnMin:
        case fnCount:
            return Aggregate(processor, code, result, message);
        case fnRPower:
            return RationalPower(processor, result, message);
        default:
            message = kUnknownFunction;
            return false;
    }
}

}  // namespace

bool TProcessor::Multyparam(std::uint8_t code, TValue& result, std::string& message) {
    if (RunFunction(*this, code, result, message)) {
        return true;
    }
    // A call that failed part-way drops the arguments it has not read, so that the marker is
    // next and the failure keeps its own message. They are never looked at: no formula among
    // them is evaluated.
    while (!Stack.empty() && Stack.back()->Kind != vkCallMarker) {
        PopRaw();
    }
    return false;
}

}  // namespace qv
