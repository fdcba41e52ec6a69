/*
 * Offers three ways to rename, in a static table that outlives the returned span.
 */
#include "platform/rename.h"
#include "platform/testing/rename_ways.h"

std::span<const TRenameWay> RenameWays() {
  static const TRenameWay kWays[] = {
      {"atomic", RenameNoReplace}, {"link", RenameByLink}, {"check", RenameAfterCheck}};
  return kWays;
}
