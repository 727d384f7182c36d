#include "engine/layout/HyphMethod.h"

#include "engine/layout/NoHyph.h"

namespace {

HyphMethod* current = nullptr;

}  // namespace

HyphMethod& NoHyphenation() {
    // Stateless, so one instance serves the whole process for its whole life.
    static NoHyph noHyph;
    return noHyph;
}

HyphMethod& CurrentHyphMethod() {
    return current ? *current : NoHyphenation();
}

void SetCurrentHyphMethod(HyphMethod* method) {
    current = method;
}
