// The parameter model's fixed errors (framework layer). Messages that add context wrap these,
// so callers recognise a failure with is() however it was worded.
#pragma once

#include "support/error.h"

namespace kestle::param {

inline const Error ErrInvalidNumber = Error::New("invalid number");
inline const Error ErrUnknownOption = Error::New("unknown option");
inline const Error ErrMissingName = Error::New("parameter name must not be empty");
inline const Error ErrInvalidRange = Error::New("parameter max must be greater than min");
inline const Error ErrInvalidStepCount = Error::New("invalid step count");
inline const Error ErrNoOptions = Error::New("choice parameter requires at least one option");
inline const Error ErrDuplicateID = Error::New("parameter ID already registered");

// What the decimal reader answers for text that is not a number, or one beyond the double range.
inline const Error ErrSyntax = Error::New("invalid syntax");
inline const Error ErrRange = Error::New("value out of range");

}  // namespace kestle::param
