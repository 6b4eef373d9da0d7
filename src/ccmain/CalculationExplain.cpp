// What explains a result: the trace of an evaluation, the deviation budget, and which variables
// are stale. The operations of Calculation that change values live in Calculation.cpp.
#include "ccmain/Calculation.h"

namespace qv {

namespace {

/// The engine's observer for as long as it lives, also when an exception ends the evaluation.
class Watching {
public:
    Watching(TProcessor& processor, EngineObserver& observer) : m_processor(processor) {
        m_processor.SetObserver(&observer);
    }
    ~Watching() { m_processor.SetObserver(nullptr); }
    Watching(const Watching&) = delete;
    Watching& operator=(const Watching&) = delete;

private:
    TProcessor& m_processor;
};

}  // namespace

bool Calculation::Trace(std::string_view source, TValue& result, std::vector<TraceStep>& steps) {
    steps.clear();
    // Another evaluation under way keeps its compiler as it is: no observer is put on it.
    if (m_evaluating) {
        return false;
    }
    TraceRecorder recorder(steps);
    const Watching watching(m_executor.Processor, recorder);
    return Evaluate(source, result);
}

}  // namespace qv
