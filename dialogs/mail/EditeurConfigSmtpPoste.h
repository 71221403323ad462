// The workstation's SMTP account dialog as the mail settings form opens it.
#pragma once

// Hands the SMTP configuration dialog to the workstation's mail settings form.
void InstallerEditeurConfigSmtpPoste();
void RetirerEditeurConfigSmtpPoste();
