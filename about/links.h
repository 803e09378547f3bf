#pragma once

// Where the about window sends its readers. Kept together so a move of the project's pages
// is a one-line change.
inline constexpr const char* kProjectWebSiteUrl = "https://tivora-clock.org/";
inline constexpr const char* kDonationUrl = "https://tivora-clock.org/donate";
inline constexpr const char* kBugReportAddress = "support@tivora-clock.org";
