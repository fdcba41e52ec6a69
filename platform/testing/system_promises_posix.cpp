#include "platform/testing/system_promises.h"

const TSystemPromises kSystemPromises{.SymbolicLinks = true, .ByteNames = true};
