/*
 * Carries out the HTTP-server part of an administration request: folder rights, URL reservation,
 * reservation rights and certificate bindings. ExecuterRequeteServeurHttp takes the steps in
 * order, turns an Exception into a message and keeps the first message it gets; the other
 * functions let their errors reach the caller. The SDDL functions only transform text, while
 * RemplacerSddlReservation and CreerLiaisonsParDefaut write through the TAdminConfigHttp they are
 * given. Nothing is kept between two calls.
 */
#include "console/httpserver/ReservationsAdminWindows.h"

#include <sys/stat.h>

#include <filesystem>

#include "foundation/system/DroitsUtilisateurs.h"
#include "internet/sessions/SessionsClientsHttp.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/core/Guid.h"
#include "platform/core/WinError.h"

namespace {

constexpr DWORD kGroupeIntrouvable = 1332;  // ERROR_NONE_MAPPED: the product's group does not exist

// Searches the source text only, never what was just inserted, so a replacement containing AAncien
// cannot loop. AAncien must not be empty, or debut would stop advancing. With GA and GXGW,
// "D:(A;;GA;;;SY)" becomes "D:(A;;GXGW;;;SY)".
String RemplacerToutDansSddl(StringView ATexte, StringView AAncien, StringView ANouveau) {
  String r;
  size_t debut = 0;
  for (;;) {
    const size_t p = ATexte.find(AAncien, debut);
    if (p == StringView::npos) break;
    r.append(ATexte.substr(debut, p - debut));
    r.append(ANouveau);
    debut = p + AAncien.size();
  }
  r.append(ATexte.substr(debut));
  return r;
}

}  // namespace

String SddlPourEditeurReservation(StringView ASddl) { return RemplacerToutDansSddl(ASddl, u"GA", u"GXGW"); }

// Removes the two letters after the first "D:" found as "D:AR": "D:AR(A;;GX;;;BU)" becomes
// "D:(A;;GX;;;BU)". A text without that sequence comes back unchanged.
String SddlDepuisEditeurReservation(StringView ASddl) {
  String r(ASddl);
  const size_t p = r.find(u"D:AR");
  if (p != String::npos) r.replace(p, 4, u"D:");
  return r;
}

void RemplacerSddlReservation(TAdminConfigHttp& AAdmin, const TypeReservationUrl& AReservation,
                              StringView ANouveauSddl) {
  TypeReservationUrl nouvelle = AReservation;
  nouvelle.Sddl = String(ANouveauSddl);
  // Outside the try: if the deletion raises, the old reservation is not created a second time.
  AAdmin.SupprimerReservation(AReservation);
  try {
    AAdmin.CreerReservation(nouvelle);
  } catch (...) {
    // The prefix must not stay unreserved because its new rights were refused.
    try {
      // A failure to restore is swallowed here so that the caller receives the first error, the
      // one that explains why the new rights were refused.
      AAdmin.CreerReservation(AReservation);
    } catch (const Exception&) {
    }
    throw;
  }
}

String SddlClePriveeLiaison() {
  String sddl = u"D:AI(A;;GA;;;SY)(A;;GA;;;BA)";
  uint32_t gid = 0;
  // S-1-22-2 followed by a number is the SID form Samba gives to a Unix group: gid 1001 adds
  // "(A;;GR;;;S-1-22-2-1001)". Without the group, the text keeps its two full-control entries
  // only.
  if (IdGroupeProduit(gid)) sddl += u"(A;;GR;;;S-1-22-2-" + UIntToStr(gid) + u")";
  return sddl;
}

void OuvrirDossierConfigAuxAdministrateurs(StringView ADossier) {
  std::error_code ec;
  // With an error code this call does not raise for a file system error, and a folder that already
  // exists is no error.
  std::filesystem::create_directories(std::filesystem::path(ToUtf8(ADossier)), ec);
  if (ec) throw Exception(Format(SCreationDossierEchouee, String(ADossier), FromUtf8(ec.message())));
  const DWORD code = DonnerControleTotalUtilisateurs(ADossier, true);
  if (code != 0) {
    // The system's text for that code names no group: say which one and what to do.
    const String cause =
        code == kGroupeIntrouvable ? Format(SGroupeProduitAbsent, GroupeProduit()) : SysErrorMessage(code);
    throw Exception(Format(SEchecDroitsDossier, String(ADossier), code, cause));
  }
  // Nothing for the other users: the folder holds enciphered passwords and
  // tokens, and was made with the process's default rights.
  struct stat etat {};
  const std::string chemin = ToUtf8(ADossier);
  // The mode is read after the group received its rights, so what that step set is kept. The mask
  // 07770 clears only the bits of the other users: 0755 becomes 0750 and 02775 becomes 02770.
  // Nothing is written when those bits are already clear.
  if (::stat(chemin.c_str(), &etat) == 0 && (etat.st_mode & 0007) != 0 &&
      ::chmod(chemin.c_str(), etat.st_mode & 07770) != 0) {
    const DWORD erreur = ERROR_ACCESS_DENIED;
    throw Exception(Format(SEchecDroitsDossier, String(ADossier), erreur, SysErrorMessage(erreur)));
  }
}

TypeMessageAdminWindows ExecuterRequeteServeurHttp(TAdminConfigHttp& AAdmin,
                                                   const TypeParamConfigAdminWindows& ARequete,
                                                   bool AEstAdministrateur, ISessionsClientsHttp* ASessions,
                                                   String& ASelection, bool& AAfficherPagesHttp) {
  TypeMessageAdminWindows message;
  ASelection.clear();
  AAfficherPagesHttp = false;
  // Keeps a message only while none is held, so the order of the steps decides which one is shown.
  auto differer = [&](const String& ATexte, uint8_t AGenre) {
    if (message.Vide()) message = {ATexte, AGenre};
  };
  try {
    if (AEstAdministrateur && !ARequete.DossierConfig.empty()) {
      OuvrirDossierConfigAuxAdministrateurs(ARequete.DossierConfig);
      differer(Format(SDroitsDossierModifies, ARequete.DossierConfig), 3);
    }
    if (ARequete.ChangerConfigHttpSysteme && ASessions) ASessions->CopierConfigNorvaneVersConfigSysteme();
    if (!ARequete.UrlAReserver.empty()) {
      if (AAdmin.SansSupportHttpApi()) throw Exception(SConfigServeurHttpIndisponible);
      if (AAdmin.AccesRefuse()) throw Exception(SIlFautEtreAdministrateur);
      // The rights are left empty because the search goes by prefix alone.
      TypeReservationUrl existante = TypeReservationUrl::Depuis(ARequete.UrlAReserver, u"");
      if (AAdmin.ChercherReservationParPrefixe(existante)) {
        ASelection = existante.PrefixeUrl;
        if (AEstAdministrateur) differer(Format(SPrefixeDejaReserve, ARequete.UrlAReserver), 3);
        else differer(LoadResString(SIlFautEtreAdministrateurConsultation), 0);
      } else {
        // Tested only once the prefix is known to be free: a user who is not an administrator can
        // still have an existing reservation selected.
        if (!AEstAdministrateur) throw Exception(SIlFautEtreAdministrateurConsultation);
        try {
          AAdmin.CreerReservation(TypeReservationUrl::Depuis(ARequete.UrlAReserver, kSddlNouvelleReservation));
        } catch (const Exception&) {
          // Asks for the HTTP pages only when the request did not already list them; the error
          // then goes on to the outer handler, which makes it the message.
          if (!ARequete.Affichages.Contains(cawServeurHttp)) AAfficherPagesHttp = true;
          throw;
        }
        ASelection = ARequete.UrlAReserver;
        differer(Format(SPrefixeMaintenantReserve, ARequete.UrlAReserver), 3);
      }
    }
  } catch (const Exception& e) {
    differer(e.Message(), 0);
  }
  // Pages shown to a user who cannot change them: say so once.
  if (!AEstAdministrateur && !ARequete.Affichages.Empty()) differer(LoadResString(SIlFautEtreAdministrateurConsultation), 0);
  return message;
}

String CreerLiaisonsParDefaut(TAdminConfigHttp& AAdmin, ICertificat* ACertificat, uint16_t APortTcp, bool AIpV4,
                              bool AIpV6) {
  try {
    ACertificat->DefinirDroitsCleePrivee(SddlClePriveeLiaison());
  } catch (const Exception&) {
  }
  // One structure serves both families: certificate, store and application identifier are set
  // once, then only the address changes. A refusal for IPv6 reaches the caller with the IPv4
  // binding already created.
  TypeLiaisonCertificat liaison;
  // 20 bytes is the length of a SHA-1 digest.
  ACertificat->GetEmpreinteSha1(liaison.Sha1Certificat.Valeur.data(), 20);
  liaison.NomMagasin = u"MY";
  liaison.AppId = StringToGUID(kAppIdLiaisonsCertificats);
  int nombre = 0;
  if (AIpV4) {
    liaison.MasqueReseau = TypeLiaisonCertificat::Adresse(u"0.0.0.0", APortTcp);
    AAdmin.CreerLiaisonCertificat(liaison);
    ++nombre;
  }
  if (AIpV6) {
    liaison.MasqueReseau = TypeLiaisonCertificat::Adresse(u"::", APortTcp);
    AAdmin.CreerLiaisonCertificat(liaison);
    ++nombre;
  }
  return LoadResString(nombre == 1 ? SLiaisonCreeeAvecSucces : SLiaisonsCreeesAvecSucces);
}
