// What the Windows administration does with the HTTP server's configuration
// apart from its window: the folder rights and the URL reservation a request
// asks for, the rights of a reservation changed in the access editor, and the
// rights given to the private key of a bound certificate.
//
// The data folder and the private key go to the product's administrators'
// group (the people who run the console belong to it), never to every local
// user: the folder holds enciphered passwords and tokens.
#pragma once

#include <cstdint>

#include "internet/httpserver/AdminConfigHttp.h"
#include "internet/httpserver/Type_ParamConfigAdminWindows.h"
#include "platform/core/ResString.h"

struct ISessionsClientsHttp;

NV_RESOURCESTRING(SConfigServeurHttpIndisponible,
                  u"Le service de configuration du serveur HTTP n'est pas disponible sur ce système, vous devez "
                  u"utiliser un poste sous Microsoft Windows.");
NV_RESOURCESTRING(SIlFautEtreAdministrateur, u"Il faut être administrateur Windows pour modifier ces paramètres.");
NV_RESOURCESTRING(SIlFautEtreAdministrateurConsultation,
                  u"Il faut être administrateur Windows pour modifier ces paramètres, vous ne pourrez que les "
                  u"consulter.");
NV_RESOURCESTRING(SPrefixeMaintenantReserve, u"Le préfixe d'URL %s est maintenant réservé");
NV_RESOURCESTRING(SDroitsDossierModifies, u"Les droits sur le dossier \"%0:s\" ont été modifiés avec succès");
NV_RESOURCESTRING(SEchecDroitsDossier,
                  u"Échec de la modification des droits sur le dossier \"%0:s\" (0x%1:.8x) : %2:s");
NV_RESOURCESTRING(SGroupeProduitAbsent,
                  u"le groupe \"%0:s\" des utilisateurs du produit n'existe pas sur ce poste. Créez ce groupe "
                  u"(ou donnez le nom du groupe à utiliser dans la variable d'environnement NORVANE_GROUP), "
                  u"ajoutez-y les comptes qui administrent le produit, puis recommencez.");
NV_RESOURCESTRING(SLiaisonCreeeAvecSucces, u"Liaison créée avec succès");
NV_RESOURCESTRING(SLiaisonsCreeesAvecSucces, u"Liaisons créées avec succès");
NV_RESOURCESTRING(SCreationDossierEchouee, u"Impossible de créer le dossier \"%0:s\" : %1:s");

// The rights of a new reservation: the local users may listen.
inline constexpr char16_t kSddlNouvelleReservation[] = u"D:(A;;GX;;;BU)";

// A message the window shows once its initialisation returned: kind 0 for an
// error, 3 for a success (see the simple-message service).
struct TypeMessageAdminWindows {
  String Texte;
  uint8_t Genre = 0;
  bool Vide() const { return Texte.empty(); }
};

// The text the access editor is given: its two rights are "listen" (GX) and
// "delegate" (GW), so a generic-all entry is shown as both.
String SddlPourEditeurReservation(StringView ASddl);
// The text the editor gave back, as it is stored: the rights as the user left
// them (never widened back to generic-all), without the editor's
// auto-inheritance flag.
String SddlDepuisEditeurReservation(StringView ASddl);
// Replaces the rights of a reservation: the system has no change, only a
// deletion and a creation; when the creation fails, the old reservation is
// put back before the error goes on.
void RemplacerSddlReservation(TAdminConfigHttp& AAdmin, const TypeReservationUrl& AReservation,
                              StringView ANouveauSddl);

// The rights of a bound certificate's private key: everything for the system
// and the administrators, reading for the product's administrators' group.
String SddlClePriveeLiaison();

// Creates the folder and gives it to the product's administrators' group.
// Raises the failure's message.
void OuvrirDossierConfigAuxAdministrateurs(StringView ADossier);

// The request's steps on the HTTP server, in the window's order, for the
// window whose reservations and user are given; the first message (error or
// success) is answered, the others dropped. `ASelection` receives the prefix
// to select; `AAfficherPagesHttp` is set when a failed reservation must make
// the HTTP pages appear.
TypeMessageAdminWindows ExecuterRequeteServeurHttp(TAdminConfigHttp& AAdmin,
                                                   const TypeParamConfigAdminWindows& ARequete,
                                                   bool AEstAdministrateur, ISessionsClientsHttp* ASessions,
                                                   String& ASelection, bool& AAfficherPagesHttp);

// The application identifier of the product's certificate bindings.
inline constexpr char16_t kAppIdLiaisonsCertificats[] = u"{23CB6E9A-ECD5-4ED5-A6BC-65F378452B07}";

// Binds the certificate (taken from the machine's store "MY") to the port
// for every address family asked, IPv4 first; its private key is given the
// rights of SddlClePriveeLiaison (a refusal there is ignored). Answers the
// message to show: one binding or several. Raises the store's refusal.
String CreerLiaisonsParDefaut(TAdminConfigHttp& AAdmin, ICertificat* ACertificat, uint16_t APortTcp, bool AIpV4,
                              bool AIpV6);
