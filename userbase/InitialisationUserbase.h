// The start-up registration of the user-base library: the serialisable
// exceptions of the authentication services, the remote interfaces of the
// login services and of the session notifications, and the annex data of
// bases, which readers re-create by name.
#pragma once

void RecenserUserbase();
