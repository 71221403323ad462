// The console's access to the configuration of the operating system's HTTP
// server: URL reservations (a prefix reserved with a security descriptor) and
// certificate bindings (by address and port, or by host name for SNI). Lists,
// creates and deletes them, sorts reservations, checks the bindings of a port
// and writes the rights of a reservation in French.
//
// Main thread only; nothing is cached: every listing asks the system again.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "communication/security/Certificat.h"
#include "communication/security/Hachage.h"
#include "internet/http/Type_UrlDecomposee.h"
#include "platform/core/Guid.h"
#include "platform/core/ResString.h"

NV_RESOURCESTRING(SConnexionConfigHttpEchouee,
                  u"La connexion au service de configuration du serveur HTTP a échoué (0x%0:.8x) : %1:s");
NV_RESOURCESTRING(SDeconnexionConfigHttpEchouee,
                  u"La déconnexion du service de configuration du serveur HTTP a échoué (0x%0:.8x) : %1:s");
NV_RESOURCESTRING(SReservationEchouee, u"La réservation du préfixe d'URL %0:s a échoué (0x%1:.8x) : %2:s");
NV_RESOURCESTRING(SPrefixeDejaReserve, u"Le préfixe d'URL %s est déjà réservé.");
NV_RESOURCESTRING(SPrefixeAutreSchemaReserve,
                  u"Le prefixe d'URL %0:s ne peut pas être réservé car le préfixe %1:s est déjà réservé.");
NV_RESOURCESTRING(SSuppressionReservationEchouee,
                  u"La suppression de la réservation du préfixe d'URL %0:s a échoué (0x%1:.8x) : %2:s");
NV_RESOURCESTRING(SCreationLiaisonEchouee, u"La création de la liaison avec le certificat %0:s a échoué (0x%1:.8x) : %2:s");
NV_RESOURCESTRING(SSuppressionLiaisonEchouee,
                  u"La suppression de la liaison avec le certificat %0:s a échoué (0x%1:.8x) : %2:s");
NV_RESOURCESTRING(SInterrogationConfigHttpEchouee,
                  u"L'interrogation du service de configuration du serveur HTTP a échoué (0x%0:.8x) : %1:s");
NV_RESOURCESTRING(SLiaisonInvalide, u"La liaison pour %0:s:%1:s est invalide : %2:s");
NV_RESOURCESTRING(SAucuneLiaisonPourLePort, u"Aucune liaison avec un certificat n'a été définie pour le port %d.");
NV_RESOURCESTRING(SHoteParDefautIpV4, u"Hôte par défaut pour IP v4");
NV_RESOURCESTRING(SHoteParDefautIpV6, u"Hôte par défaut pour IP v6");
NV_RESOURCESTRING(SMasqueReseauIpV4, u"Masque réseau IP v4 :");
NV_RESOURCESTRING(SMasqueReseauIpV6, u"Masque réseau IP v6 :");
NV_RESOURCESTRING(SMasqueReseau, u"Masque réseau :");
NV_RESOURCESTRING(SMasqueReseauInvalide, u"Masque réseau invalide");
NV_RESOURCESTRING(SCertificatLiaisonIntrouvable, u"Certificat introuvable %s");
NV_RESOURCESTRING(SAucunDroit, u"Aucun droit");
NV_RESOURCESTRING(SDroitsIllimites, u"Droits illimités");
NV_RESOURCESTRING(SPeutLire, u"%s peut lire");
NV_RESOURCESTRING(SNePeutPasLire, u"%s ne peut pas lire");
NV_RESOURCESTRING(SPeutEcouterEtDeleguer, u"%s peut écouter et déléguer");
NV_RESOURCESTRING(SNePeutNiEcouterNiDeleguer, u"%s ne peut ni écouter, ni déléguer");
NV_RESOURCESTRING(SPeutEcouter, u"%s peut écouter");
NV_RESOURCESTRING(SNePeutPasEcouter, u"%s ne peut pas écouter");
NV_RESOURCESTRING(SPeutDeleguer, u"%s peut déléguer");
NV_RESOURCESTRING(SNePeutPasDeleguer, u"%s ne peut pas déléguer");
NV_RESOURCESTRING(SSddlEnClair, u"SDDL : %s");

struct TypeReservationUrl {
  String PrefixeUrl;
  String Sddl;
  TypeUrlDecomposee PrefixeUrlDecompose;  // all empty when the prefix does not decompose
  // From what the system stores: the prefix decomposed.
  static TypeReservationUrl Depuis(StringView APrefixe, StringView ASddl);
};
using TypeTabReservationsUrl = std::vector<TypeReservationUrl>;

struct TypeLiaisonCertificat {
  std::array<uint8_t, 128> MasqueReseau{};  // family 2 or 23, Windows layout
  String Hote;                              // empty: a binding by address; else by SNI
  TypeEmpreinteSha1 Sha1Certificat;
  GUID AppId{};
  String NomMagasin;                        // empty means "MY"
  String StrHote;
  String StrPortTcp;
  String ObjetCertificat;
  // Fills the three display fields.
  void MajChampsCalcules();
  // An address and port (IPv4 or IPv6 text) in the Windows layout.
  static std::array<uint8_t, 128> Adresse(StringView AAdresseIp, uint16_t APort);
};
using TypeTabLiaisonsCertificats = std::vector<TypeLiaisonCertificat>;

// HTTPS first, then hosts ("+" first, "*" last, others by the locale), port,
// path and extra information.
class TComparateurReservationsUrl {
 public:
  int Compare(const TypeReservationUrl& A, const TypeReservationUrl& B) const;
};

class TAdminConfigHttp {
 public:
  // Raises 64446 when the configuration service refuses otherwise than for rights.
  TAdminConfigHttp();
  ~TAdminConfigHttp() noexcept(false);
  TAdminConfigHttp(const TAdminConfigHttp&) = delete;
  TAdminConfigHttp& operator=(const TAdminConfigHttp&) = delete;

  bool SupporteSni() const { return FSupporteSni; }
  bool IpV4Actif() const { return FIpV4Actif; }
  bool IpV6Actif() const { return FIpV6Actif; }
  bool AccesRefuse() const { return FAccesRefuse; }
  bool SansSupportHttpApi() const { return FSansSupportHttpApi; }

  void CreerReservation(const TypeReservationUrl& AReservation);
  void SupprimerReservation(const TypeReservationUrl& AReservation);
  TypeTabReservationsUrl ListerReservationsUrl();
  static void TrierListeReservationsUrl(TypeTabReservationsUrl& AReservations);
  bool ChercherReservationParPrefixe(TypeReservationUrl& AReservation);
  bool PrefixeUrlDejaReserve(StringView APrefixe);

  void CreerLiaisonCertificat(const TypeLiaisonCertificat& ALiaison);
  void SupprimerLiaisonCertificat(const TypeLiaisonCertificat& ALiaison);
  TypeTabLiaisonsCertificats ListerLiaisonsCertificats();
  void VerifierLiaisonsCertificatsAveclePort(uint16_t APortTcp);

  // Never raises: an SDDL it cannot read gives an empty text.
  static String SddlEnClair(StringView ASddl, bool AInclureSddl);
  static std::vector<String> DroitsEnClair(const TypeTabReservationsUrl& AReservations, bool AInclureSddl);

 private:
  bool FWSAStartupOk = false;
  bool FHttpInitializeOk = false;
  bool FSupporteSni = false;
  bool FIpV4Actif = false;
  bool FIpV6Actif = false;
  bool FAccesRefuse = false;
  bool FSansSupportHttpApi = false;
};

// The bound certificate from the machine's store, or none.
RefPtr<ICertificat> OuvrirCertificatLiaison(const TypeLiaisonCertificat& ALiaison);
