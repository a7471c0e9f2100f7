// Persistent volumes, claims and storage classes as table rows.

#include <gtest/gtest.h>

#include <vector>

#include "support.h"

namespace {

using entity::EntityType;
using row_set::State;
using namespace rows_kinds;

// Each case pairs a key of storage.json with the list view that converts its objects and the
// expected cell texts of each row; expect_table also requires the file to hold exactly as many
// objects under the key as there are cases, so an added fixture object fails the test until a case
// is written for it.
TEST(StorageRows, TablesShowCapacityStatusAndClasses) {
  struct Case {
    const char* key;
    EntityType view;
    std::vector<RowCase> rows;
  };
  const Case cases[] = {
      {"persistent_volumes",
       EntityType::PersistentVolumeList{},
       {{"pv-data",
         {"pv-data", "5Gi", "Bound", "ReadWriteOnce, ReadWriteMany", "data", "Retain", "Filesystem", "standard", "",
          "2024-02-01T00:00:00+00:00"}},
        {"pv-old",
         {"pv-old", "1024Mi", "Released", "ReadOnlyMany", "-", "Retain", "", "slow", "ClaimDeleted",
          "2024-02-02T00:00:00+00:00"}},
        // Deleted with a grace period of 0: the phase is not consulted.
        {"pv-going", {"pv-going", "1Gi", "Terminated", "", "-", "", "", "", "", "2024-02-03T00:00:00+00:00"}}}},
      {"persistent_volume_claims",
       EntityType::PersistentVolumeClaimList{},
       // The granted capacity, not the requested one.
       {{"data",
         {"data", "db", "5Gi", "Bound", "pv-data", "ReadWriteOnce", "Filesystem", "standard",
          "2024-02-01T00:00:01+00:00"}},
        {"waiting", {"waiting", "db", "", "Pending", "", "ReadWriteOnce", "", "standard", "2024-02-05T00:00:00+00:00"}},
        {"orphan",
         {"orphan", "db", "2Gi", "Lost", "pv-gone", "ReadWriteOnce", "", "standard", "2024-02-06T00:00:00+00:00"}}}},
      {"storage_classes",
       EntityType::StorageClassList{},
       {{"standard", {"standard", "true", "rancher.io/local-path", "Delete", "WaitForFirstConsumer", "true"}},
        {"slow", {"slow", "false", "kubernetes.io/no-provisioner", "", "", "false"}},
        {"plain", {"plain", "-", "ebs.csi.aws.com", "Retain", "", "false"}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // The fixture file is read and converted again for each case, and every row's cell count is
    // checked against the column set of that case's view before any text is compared.
    expect_table(rows("storage.json", c.key, c.view), c.view, c.rows);
  }
}

TEST(StorageRows, StatusColoursAndClaimLink) {
  const auto volumes = rows("storage.json", "persistent_volumes", EntityType::PersistentVolumeList{});
  const auto claims = rows("storage.json", "persistent_volume_claims", EntityType::PersistentVolumeClaimList{});
  // std::get throws when the cell at that column holds another alternative; googletest catches the
  // exception and reports the test as failed instead of comparing a wrong state.
  const auto status = [](const row_set::RowData& row, std::size_t column) {
    return std::get<row_set::CellView::State>(row.cells[column].value).state;
  };
  // Column 2 of the volume table and column 3 of the claim table are the status cells: Bound maps
  // to running, Released to pending, Lost to failed, and a volume being deleted to terminating
  // whatever its phase.
  EXPECT_EQ(status(row_named(volumes, "pv-data"), 2), State::running("Bound"));
  EXPECT_EQ(status(row_named(volumes, "pv-old"), 2), State::pending("Released"));
  EXPECT_EQ(status(row_named(volumes, "pv-going"), 2), State::terminating("Terminated"));
  EXPECT_EQ(status(row_named(claims, "orphan"), 3), State::failed("Lost"));

  // Column 4 of the volume table is the claim, shown as a link whose target must equal the claim
  // row's own type, so the link and the claim's row identify the same object by uid, name and
  // namespace.
  const auto& link = std::get<row_set::CellView::TitleLink>(row_named(volumes, "pv-data").cells[4].value);
  EXPECT_EQ(link.target,
            EntityType(EntityType::PersistentVolumeClaim{"9c1c2f3a-4b5d-4e6f-8a7b-9c0d1e2f3a11", "data", "db"}));
  EXPECT_EQ(row_named(claims, "data").meta.entity_type, link.target);
}

}  // namespace
