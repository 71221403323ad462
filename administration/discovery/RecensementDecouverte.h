// The start-up registration of the discovery of servers: the remote
// interfaces of the announcement pipes and of the list of remote servers.
#pragma once

void RecenserDecouverte();
