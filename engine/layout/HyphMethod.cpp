#include "engine/layout/HyphMethod.h"

#include "engine/layout/NoHyph.h"

namespace {

HyphMethod* current = nullptr;

}  // namespace

HyphMethod& CurrentHyphMethod() {
    // Stateless, so one instance serves the whole process for its whole life.
    static NoHyph noHyph;
    return current ? *current : noHyph;
}

void SetCurrentHyphMethod(HyphMethod* method) {
    current = method;
}
