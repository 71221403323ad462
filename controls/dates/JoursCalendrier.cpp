/*
 * Converts between day numbers counted from 30 December 1899 and calendar dates, and builds the
 * week-day, month and forbidden-day helpers on that conversion. DateDepuisAMJ and DecoderAMJ are
 * inverses that share kOrigine as their zero. DateDepuisAMJ does not check its fields, so typed
 * input has to pass DateValide first.
 */
#include "controls/dates/JoursCalendrier.h"

#include <algorithm>
#include <cmath>

#include "foundation/texts/Horloges.h"

namespace {

// Days since 1 March of year 0 to the civil date, proleptic Gregorian.
int64_t JoursCivils(int64_t y, unsigned m, unsigned d) {
  // The year starts in March here: January and February count with the year before, which puts a
  // leap day at the very end and lets one formula give the start of each month.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe);
}

const int64_t kOrigine = JoursCivils(1899, 12, 30);

}  // namespace

int JourEntier(TDateTime ADate) { return static_cast<int>(std::floor(ADate.Value)); }

int DateDepuisAMJ(int AAnnee, int AMois, int AJour) {
  return static_cast<int>(JoursCivils(AAnnee, static_cast<unsigned>(AMois), static_cast<unsigned>(AJour)) - kOrigine);
}

void DecoderAMJ(int AJourEntier, int& AAnnee, int& AMois, int& AJour) {
  const int64_t z = AJourEntier + kOrigine;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  AJour = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  AMois = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  AAnnee = static_cast<int>(y + (AMois <= 2));
}

int JoursDansMois(int AAnnee, int AMois) {
  static const int kJours[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (AMois < 1 || AMois > 12) return 0;
  const bool bissextile = (AAnnee % 4 == 0 && AAnnee % 100 != 0) || AAnnee % 400 == 0;
  return kJours[AMois - 1] + (AMois == 2 && bissextile ? 1 : 0);
}

bool DateValide(int AAnnee, int AMois, int AJour) {
  return AAnnee >= 1 && AAnnee <= 9999 && AMois >= 1 && AMois <= 12 && AJour >= 1 &&
         AJour <= JoursDansMois(AAnnee, AMois);
}

int JourDeLaSemaine(TDateTime ADate) {
  // 30 December 1899 was a Saturday.
  const int j = JourEntier(ADate);
  // The + 7 keeps the remainder positive for days before the origin: day 0 gives 13 % 7 + 1 = 7
  // (Saturday) and day -1 gives 12 % 7 + 1 = 6 (Friday).
  return ((j % 7) + 7 + 6) % 7 + 1;
}

TDateTime AjouterMois(TDateTime ADate, int AMois) {
  const int jour = JourEntier(ADate);
  const double heure = ADate.Value - jour;
  int a, m, d;
  DecoderAMJ(jour, a, m, d);
  // Months are counted from year 0 so that a move can cross years: 31 January 2024 plus 1 gives
  // 24289, which is 2024 and month 2, and the day drops to 29.
  int total = a * 12 + (m - 1) + AMois;
  a = total / 12;
  m = total % 12 + 1;
  d = std::min(d, JoursDansMois(a, m));
  return DateDepuisAMJ(a, m, d) + heure;
}

TDateTime Maintenant() { return UtcMsEnDateTime(MaintenantUtcMs(), false); }

bool AjouterJourEntier(TypeEnsemble<double>& AJours, TDateTime ADate) {
  return AJours.Add(static_cast<double>(JourEntier(ADate)));
}

bool AjouterJoursEntiersEntre(TypeEnsemble<double>& AJours, TDateTime ADebut, TDateTime AFin) {
  bool resultat = false;
  // The day of AFin is included whatever its time: from 10.5 to 12.25 the days 10, 11 and 12 are
  // added.
  for (int j = JourEntier(ADebut); j <= AFin.Value; ++j) resultat = AjouterJourEntier(AJours, j);
  return resultat;
}
