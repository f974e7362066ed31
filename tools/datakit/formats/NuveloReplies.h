#pragma once
#include <string>

#include "tools/datakit/DataKit.h"

// Payloads of the web-service replies the overlay's Login screen reads besides those other
// screens read too (the fields after "f|<id>|r|s|"; the user information, trophy list and
// avatar list builders are NuveloMenuReplies.h's, NuveloMessageReplies.h's and
// ProfileReplies.h's).
namespace datakit {

// The login reply (15): "u|uid|t|stamp|", then "gct|<stamp>|" and "un|<number>|" for the
// texts that are not empty.
std::string NvlLoginPayload(std::string const& uid, int stamp, std::string const& conditionStamp,
                            std::string const& userNumber);

// The general conditions reply (98): token 1 the text, token 3 its stamp.
std::string NvlConditionsPayload(std::string const& text, std::string const& stamp);

// The avatar download reply (101): one marker character, then the picture in Base64.
std::string NvlAvatarPayload(Bytes const& png);

}  // namespace datakit
