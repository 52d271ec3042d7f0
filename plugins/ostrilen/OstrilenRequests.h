#pragma once
// The requests to the GOV web service and the type descriptions with their cache; the
// exports searchByName, getTypeDescription and getTypeDescriptionStr are declared in
// OstrilenInterface.h.
#include <string>
#include <string_view>

#include "shared/OstrilenInterface.h"

namespace Ostrilen {

// The fixed form body of every request.
inline constexpr const char* FormBody = "var1=wert1&var2=1234";

// A value for a request address: ASCII letters and digits as they are, every other byte
// as "%" and two upper-case hexadecimal digits.
std::string escapeUrlValue(std::string_view value);

class OstrilenLibrary;

// The description of one type number: from the library's cache, else asked for at its
// service address and cached.
std::string lookupTypeDescription(OstrilenLibrary& library, int typeId, const std::string& language,
                                  const ProxyProperties& proxy);

}  // namespace Ostrilen
