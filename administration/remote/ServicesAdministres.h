// The remote interfaces of the administered servers that the console calls
// and receives (the start-up registration of the administration library
// declares them): the administration of a server's application, its
// information, the web-publication service and its connection to the
// controller, and their notifications. The login and user-management
// services are the user base's (userbase/login), the dynamic options the
// application framework's (application/settings).
#pragma once

void RecenserServicesAdministres();
