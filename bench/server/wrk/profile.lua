-- One player's profile (the whole town), over and over: BRASSMOOR_TOKEN names the login.
wrk.method = "GET"
wrk.path = "/user/profile"
wrk.headers["Authorization"] = os.getenv("BRASSMOOR_TOKEN")
