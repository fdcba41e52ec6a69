/*
 * Reports no feature as lacking, so SKIP_WITHOUT never skips a case here.
 */
#include "platform/testing/system_promises.h"

const char* WhyLacking(TSystemFeature) { return nullptr; }
