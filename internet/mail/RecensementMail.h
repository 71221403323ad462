// The registrations of the mail area, run by the internet library's start-up:
// the end-of-sending callback travels as a callback parameter, and the
// server's mail services are known remote interfaces.
#pragma once

void RecenserMail();
