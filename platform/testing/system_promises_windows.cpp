#include "platform/testing/system_promises.h"

// Names are UTF-16 text, and Windows makes no promise for links.
const TSystemPromises kSystemPromises{.SymbolicLinks = false, .ByteNames = false};
