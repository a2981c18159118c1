// Library-internal helpers shared by the service files.
#ifndef VOK_SERVICES_SERVIMPL_H
#define VOK_SERVICES_SERVIMPL_H

#include "vok/serv.h"
#include "vok/uclean.h"

U_NAMESPACE_BEGIN

/* The lock of the factories and caches of every service (recursive). */
UMTX *service_mutex();

/* Maps id to factory in a visible-ID table, or removes it when invisible. */
void service_updateVisibleID(UHashMap *result, const UnicodeString &id, bool visible,
                             const VOKServiceFactory *factory, UErrorCode &status);

/* How many cache slots of the service point at the entry cached under the
   descriptor (0 when none): lets tests see that fallback steps share one entry. */
U_COMMON_API int32_t service_cacheRefCount(const VOKService &service,
                                           const UnicodeString &descriptor);

U_NAMESPACE_END

#endif
