/*
 * vok: conversions of whole strings between UTF-16 and UTF-8, UTF-32,
 * wide characters and Java modified UTF-8.
 */
#ifndef VOK_USTRTRNS_H
#define VOK_USTRTRNS_H

#include "vok/utypes.h"

#endif
